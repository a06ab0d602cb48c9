// One plug-in instance as a CLAP host holds it: the clap_plugin record handed
// to the host, the rux::Plugin it drives with the bypass crossfade around it,
// and where the instance is in its life (activated, processing).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Bypass.h"
#include "framework/Plugin.h"
#include "interfaces/Clap.h"

namespace rux::clap {

// Channels of the one audio port in each direction.
constexpr uint32_t kPortChannels = 2;
static_assert(Bypass::kNumChannels == kPortChannels, "the crossfade covers both channels");

// Parameter indices below are the host's: the plug-in's parameters, then
// its bypass switch.
struct Instance {
    clap_plugin_t record;
    std::unique_ptr<Plugin> plugin;
    std::vector<clap_id> paramIds;  // by index, fixed at creation
    // The bypass switch as last set, from any thread (an event, or a state
    // loaded on the main thread while active); the audio thread takes it
    // into the crossfade before each piece of a block.
    std::atomic<bool> bypassed{false};
    Bypass bypass;  // audio thread while active; main thread at activation
    bool active = false;
    bool processing = false;

    // The index of the parameter with this id, or -1. Any thread.
    int indexOf(clap_id id) const;
    // Whether an index in range is the bypass switch's.
    bool isBypass(int index) const { return index == plugin->numParams(); }
    // The definition behind an index in range.
    const ParamSpec& paramAt(int index) const {
        return isBypass(index) ? *plugin->bypassSwitch : plugin->params[static_cast<size_t>(index)];
    }
    // The bypass switch's plain value, and the switch set from one by the
    // toggle's rule. Any thread.
    float bypassValue() const {
        return plugin->bypassSwitch->toPlain(bypassed.load(std::memory_order_relaxed) ? 1.0f : 0.0f);
    }
    void setBypassValue(float plain) {
        bypassed.store(plugin->bypassSwitch->toNormalized(plain) >= 0.5f, std::memory_order_relaxed);
    }
};

static_assert(std::atomic<bool>::is_always_lock_free, "the bypass switch must be lock-free");

// Main thread (the host's factory call). A new instance driving `plugin`, or
// null when the plug-in is not stereo in and out, has no bypass switch, two
// of its parameters share an id, or memory runs out; the host destroys it
// through the record.
const clap_plugin_t* createInstance(std::unique_ptr<Plugin> plugin,
                                    const clap_plugin_descriptor_t* descriptor);

// The instance behind a record the host passes back, or null.
Instance* instanceOf(const clap_plugin_t* record);

// Audio thread: one block (Process.cpp).
clap_process_status processBlock(const clap_plugin_t* record, const clap_process_t* process);

}  // namespace rux::clap
