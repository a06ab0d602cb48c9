#include "vsthost/Library.h"

#include <dlfcn.h>

#include <cstdio>

#include "vsthost/ElfCheck.h"

namespace vsthost {

namespace {

// dlopen looks a name without a slash up in the library search path, where
// "vornout.so" is not found and "libz.so.1" is the system's; a plug-in path
// always names a file.
std::string filePath(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

Library::Library(const std::string& path) : path_(path) {
    const std::string problem = elfProblem(path);
    if (!problem.empty()) throw LoadError(path + ": cannot load the plug-in: " + problem);
    void* handle = dlopen(filePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw LoadError(path + ": cannot load the plug-in: " + (reason ? reason : "dlopen failed"));
    }
    handle_ = std::shared_ptr<void>(handle, [](void* h) { dlclose(h); });
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = dlsym(handle, name)) {
            entry_ = reinterpret_cast<EntryFunction>(symbol);
            entryName_ = name;
            return;
        }
    }
    throw NoEntryError(path + ": no entry point: exports neither VSTPluginMain nor main");
}

AEffect* Library::callEntry(HostCallbackLog& log) const {
    HostCallbackLog::EntryScope scope(log);
    return entry_(&HostCallbackLog::callback);
}

Instance Library::instantiate(HostCallbackLog log) const {
    auto ownLog = std::make_unique<HostCallbackLog>(std::move(log));
    AEffect* effect = callEntry(*ownLog);
    if (effect == nullptr) {
        throw LoadError(path_ + ": " + entryName_ + " returned no instance (null AEffect)");
    }
    if (effect->magic != kEffectMagic) {
        // Not a VST 2 record: nothing in it can be trusted, not even a dispatcher
        // to close it with, so it is left alone.
        char found[16];
        std::snprintf(found, sizeof found, "0x%08x", static_cast<unsigned>(effect->magic));
        throw LoadError(path_ + ": " + entryName_ + " returned a record with bad magic " + found +
                        " (expected 0x56737450, VstP)");
    }
    HostCallbackLog::attach(*effect, *ownLog);
    return Instance(effect, std::move(ownLog), handle_);
}

}  // namespace vsthost
