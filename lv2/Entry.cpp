// The library's one export, lv2_descriptor, and the routines of the one
// plug-in it describes. No exception reaches the host.
#include <lv2/core/lv2.h>

#include <memory>

#include "effect/Identity.h"
#include "framework/PluginFactory.h"
#include "lv2/BlockLengthOption.h"
#include "lv2/Instance.h"

namespace rux::lv2 {

namespace {

// The block size prepared for when the host states no bound; the plug-in
// copes with longer blocks.
constexpr int32_t kDefaultBlockSize = 1024;

Instance* instanceOf(LV2_Handle handle) {
    return static_cast<Instance*>(handle);
}

// Instantiation thread. Null when the rate is unusable or the instance cannot
// be built.
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    try {
        auto plugin = rux::createPlugin();
        if (!plugin->bypassSwitch) return nullptr;  // the description gives every instance one
        const int32_t maxBlockLength = maxBlockLengthOption(features);
        if (!plugin->setAudioSettings(sampleRate, maxBlockLength > 0 ? maxBlockLength : kDefaultBlockSize))
            return nullptr;
        return new Instance(std::move(plugin), sampleRate);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    instanceOf(handle)->connect(port, data);
}

// Instantiation thread.
void activate(LV2_Handle handle) {
    try {
        instanceOf(handle)->activate();
    } catch (...) {
        // The first block prepares the plug-in again.
    }
}

// Audio thread.
void run(LV2_Handle handle, uint32_t numFrames) {
    try {
        instanceOf(handle)->run(numFrames);
    } catch (...) {
        // The host's audio thread must go on; the next block tries again.
    }
}

// Instantiation thread. Nothing to release: the next activate resets. Given
// all the same, for hosts that call it unchecked.
void deactivate(LV2_Handle) {}

// Instantiation thread.
void cleanup(LV2_Handle handle) {
    delete instanceOf(handle);
}

const void* extensionData(const char*) {
    return nullptr;
}

constexpr LV2_Descriptor kDescriptor = {
    vornout::kLv2Uri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

}  // namespace

}  // namespace rux::lv2

// Any thread: the plug-in at index 0, nothing beyond.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &rux::lv2::kDescriptor : nullptr;
}
