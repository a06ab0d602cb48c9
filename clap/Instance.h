// One plug-in instance as a CLAP host holds it: the clap_plugin record handed
// to the host, the rux::Plugin it drives, and where the instance is in its
// life (activated, processing).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Plugin.h"
#include "interfaces/Clap.h"

namespace rux::clap {

// Channels of the one audio port in each direction.
constexpr uint32_t kPortChannels = 2;

struct Instance {
    clap_plugin_t record;
    std::unique_ptr<Plugin> plugin;
    std::vector<clap_id> paramIds;  // by parameter index, fixed at creation
    bool active = false;
    bool processing = false;

    // The index of the parameter with this id, or -1. Any thread.
    int indexOf(clap_id id) const;
};

// Main thread (the host's factory call). A new instance driving `plugin`, or
// null when the plug-in is not stereo in and out, two of its parameters share
// an id, or memory runs out; the host destroys it through the record.
const clap_plugin_t* createInstance(std::unique_ptr<Plugin> plugin,
                                    const clap_plugin_descriptor_t* descriptor);

// The instance behind a record the host passes back, or null.
Instance* instanceOf(const clap_plugin_t* record);

// Audio thread: one block (Process.cpp).
clap_process_status processBlock(const clap_plugin_t* record, const clap_process_t* process);

}  // namespace rux::clap
