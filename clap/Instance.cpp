// The instance's lifecycle as CLAP orders it: created and destroyed on the
// main thread, activated and deactivated there, processing switched on and off
// on the audio thread while active. No exception reaches the host.
#include "clap/Instance.h"

#include <cstring>
#include <new>

#include "clap/Extensions.h"
#include "framework/ParamId.h"

namespace rux::clap {

namespace {

// Main thread, after creation.
bool init(const clap_plugin_t* record) {
    return instanceOf(record) != nullptr;
}

// Main thread, after deactivation.
void destroy(const clap_plugin_t* record) {
    delete instanceOf(record);
}

// Main thread, while inactive. Audio settings for the blocks to come; the
// effect prepares and starts from its current parameter values, and the
// bypass at its current state, with no fade.
bool activate(const clap_plugin_t* record, double sampleRate, uint32_t, uint32_t maxFrames) {
    Instance* instance = instanceOf(record);
    if (instance == nullptr || instance->active) return false;
    Plugin& plugin = *instance->plugin;
    if (!plugin.setAudioSettings(sampleRate, maxFrames)) return false;
    try {
        plugin.resume();
    } catch (...) {
        return false;
    }
    instance->bypass.prepare(*plugin.bypassSwitch, sampleRate);
    instance->bypass.jumpTo(!instance->bypassed.load(std::memory_order_relaxed));
    instance->active = true;
    return true;
}

// Main thread, while active.
void deactivate(const clap_plugin_t* record) {
    if (Instance* instance = instanceOf(record)) {
        instance->active = false;
        instance->processing = false;
    }
}

// Audio thread, while active.
bool startProcessing(const clap_plugin_t* record) {
    Instance* instance = instanceOf(record);
    if (instance == nullptr || !instance->active) return false;
    instance->processing = true;
    return true;
}

// Audio thread, while processing.
void stopProcessing(const clap_plugin_t* record) {
    if (Instance* instance = instanceOf(record)) instance->processing = false;
}

// Audio thread, while active: filter states cleared, smoothing and the
// bypass crossfade jump to the current values.
void reset(const clap_plugin_t* record) {
    Instance* instance = instanceOf(record);
    if (instance == nullptr || !instance->active) return;
    instance->bypass.jumpTo(!instance->bypassed.load(std::memory_order_relaxed));
    try {
        instance->plugin->reset();
    } catch (...) {
        // The next block runs on the state as it is.
    }
}

// Any thread.
const void* getExtension(const clap_plugin_t*, const char* id) {
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0) return &kAudioPorts;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &kParams;
    if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &kState;
    if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &kLatency;
    return nullptr;
}

// Main thread. Nothing is ever requested.
void onMainThread(const clap_plugin_t*) {}

}  // namespace

int Instance::indexOf(clap_id id) const {
    for (size_t i = 0; i < paramIds.size(); ++i) {
        if (paramIds[i] == id) return static_cast<int>(i);
    }
    return -1;
}

const clap_plugin_t* createInstance(std::unique_ptr<Plugin> plugin,
                                    const clap_plugin_descriptor_t* descriptor) {
    if (plugin == nullptr || plugin->numInputs != static_cast<int32_t>(kPortChannels) ||
        plugin->numOutputs != static_cast<int32_t>(kPortChannels) || !plugin->bypassSwitch) {
        return nullptr;
    }
    auto* instance = new (std::nothrow) Instance;
    if (instance == nullptr) return nullptr;
    try {
        instance->plugin = std::move(plugin);
        // The parameters, then the bypass switch.
        for (int index = 0; index <= instance->plugin->numParams(); ++index) {
            const clap_id id = paramIdOf(instance->paramAt(index).id);
            if (id == CLAP_INVALID_ID || instance->indexOf(id) >= 0) {
                delete instance;
                return nullptr;
            }
            instance->paramIds.push_back(id);
        }
        instance->setBypassValue(instance->plugin->bypassSwitch->defaultValue);
    } catch (...) {
        delete instance;
        return nullptr;
    }
    instance->record =
        clap_plugin_t{descriptor,      instance,       init,  destroy,      activate,     deactivate,
                      startProcessing, stopProcessing, reset, processBlock, getExtension, onMainThread};
    return &instance->record;
}

Instance* instanceOf(const clap_plugin_t* record) {
    return record != nullptr ? static_cast<Instance*>(record->plugin_data) : nullptr;
}

}  // namespace rux::clap
