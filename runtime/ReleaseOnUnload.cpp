// The plug-in carries its own copy of the C++ runtime (linked statically).
// That runtime allocates its emergency exception pool (about 72 KB) when the
// library is loaded and never frees it, so every unload would leak it: hosts
// that scan plug-ins in process, or unload a library when its last instance
// closes and load it again later, would grow without bound. The runtime's
// own release hook (the one valgrind calls at exit) frees the pool; it runs
// here when the library is unloaded, after which none of its code runs again.
// Not built where the runtime is shared with the process (sanitized builds):
// there the pool belongs to everyone.

namespace __gnu_cxx {
void __freeres();
}

namespace {

__attribute__((destructor)) void releaseRuntimeOnUnload() {
    __gnu_cxx::__freeres();
}

}  // namespace
