// The C++ runtime linked into the plug-in was built against this machine's
// glibc, and asks it for four symbols that only glibc 2.32 to 2.35 have. They
// are defined here instead, hidden in the library, so that it loads with any
// glibc from 2.27 (the MOD Dwarf, Ubuntu 18.04, Debian 10) on. Not built where the runtime is shared with
// the process (sanitized builds).

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <cerrno>
#include <cstdint>

extern "C" {

// libstdc++ skips its atomic reference counts and its lock around the first
// use of a function-local static while glibc says the process has a single
// thread. Zero says "there may be other threads": always true in a host.
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;

}  // extern "C"

// The unwinder in libgcc_eh takes the process to have threads when its weak
// reference to __pthread_key_create resolves (it never calls it), and then
// locks its list of frame tables registered at run time with glibc's mutex,
// which every glibc has, and fills its register-size table once through
// pthread_once. This pthread_once reports failure, on which it fills the
// table in place (with the same values in every thread).
extern "C" {

__attribute__((visibility("hidden"))) int __pthread_key_create(pthread_key_t*, void (*)(void*)) noexcept {
    return EAGAIN;
}

__attribute__((visibility("hidden"))) int pthread_once(pthread_once_t*, void (*)()) noexcept {
    return -1;
}

}  // extern "C"

#ifndef __arm__
// The unwinder finds the frame table of the code it unwinds with glibc
// 2.35's _dl_find_object alone; this one walks the loaded objects' program
// headers the way it did before. 32-bit ARM unwinds with its own tables and
// finds them that way already.
namespace {

struct Search {
    std::uintptr_t address;
    dl_find_object* result;
};

int findObject(dl_phdr_info* info, std::size_t, void* data) {
    auto& search = *static_cast<Search*>(data);
    std::uintptr_t start = UINTPTR_MAX;
    std::uintptr_t end = 0;
    bool contains = false;
    void* ehFrame = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& segment = info->dlpi_phdr[i];
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            const std::uintptr_t past = begin + segment.p_memsz;
            contains = contains || (search.address >= begin && search.address < past);
            start = begin < start ? begin : start;
            end = past > end ? past : end;
        } else if (segment.p_type == PT_GNU_EH_FRAME) {
            ehFrame = reinterpret_cast<void*>(begin);
        }
    }
    if (!contains) {
        return 0;
    }
    *search.result = {};
    search.result->dlfo_map_start = reinterpret_cast<void*>(start);
    search.result->dlfo_map_end = reinterpret_cast<void*>(end);
    search.result->dlfo_eh_frame = ehFrame;
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("hidden"))) int _dl_find_object(void* address,
                                                                     dl_find_object* result) noexcept {
    Search search{reinterpret_cast<std::uintptr_t>(address), result};
    return dl_iterate_phdr(findObject, &search) != 0 ? 0 : -1;
}
#endif
