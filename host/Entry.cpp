// The library's one export: a host calls it once per instance it wants.
#include <memory>

#include "framework/PluginFactory.h"
#include "host/HostRecord.h"

// Returns a new, independent instance, or null when the host does not answer
// the version query or the instance cannot be built; nothing is left behind
// then, and no exception reaches the host.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback hostCallback) {
    if (hostCallback != nullptr && hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    try {
        return rux::vst2::createHostRecord(rux::createPlugin(), hostCallback);
    } catch (...) {
        return nullptr;
    }
}
