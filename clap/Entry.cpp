// The library's one export, clap_entry: the factory of Vorn Out instances.
#include <cstring>
#include <memory>

#include "clap/Instance.h"
#include "effect/Definition.h"
#include "effect/Identity.h"
#include "framework/ParamId.h"
#include "framework/PluginFactory.h"

namespace {

// The parameter ids hosts store, the bypass switch's among them: distinct,
// and none the reserved invalid id.
constexpr bool paramIdsUsable() {
    for (int i = 0; i < vornout::kNumRows; ++i) {
        const clap_id id = rux::paramIdOf(vornout::kParamTable[i].id);
        if (id == CLAP_INVALID_ID) return false;
        for (int j = 0; j < i; ++j) {
            if (rux::paramIdOf(vornout::kParamTable[j].id) == id) return false;
        }
    }
    return true;
}
static_assert(paramIdsUsable(), "every parameter has a distinct CLAP id");

constexpr const char* kFeatures[] = {"audio-effect", "distortion", "stereo", nullptr};

constexpr clap_plugin_descriptor_t kDescriptor = {
    CLAP_VERSION, vornout::kClapId,  vornout::kName,        vornout::kVendor, "", "",
    "",           vornout::kVersion, vornout::kDescription, kFeatures,
};

// Any thread.
uint32_t getPluginCount(const clap_plugin_factory_t*) {
    return 1;
}

// Any thread.
const clap_plugin_descriptor_t* getPluginDescriptor(const clap_plugin_factory_t*, uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}

// Main thread. Null for another id, a host of an incompatible version, or an
// instance that cannot be built; no exception reaches the host.
const clap_plugin_t* createPlugin(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
    if (host == nullptr || !clap_version_is_compatible(host->clap_version) || id == nullptr ||
        std::strcmp(id, kDescriptor.id) != 0) {
        return nullptr;
    }
    try {
        return rux::clap::createInstance(rux::createPlugin(), &kDescriptor);
    } catch (...) {
        return nullptr;
    }
}

constexpr clap_plugin_factory_t kFactory = {getPluginCount, getPluginDescriptor, createPlugin};

// Main thread, once before anything else and once after everything.
bool init(const char*) {
    return true;
}
void deinit() {}

// Any thread.
const void* getFactory(const char* id) {
    return id != nullptr && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default")))
const clap_plugin_entry_t clap_entry = {CLAP_VERSION, init, deinit, getFactory};
