// One LADSPA instance of a rux::Plugin: the host's port buffers and the
// control ports, read once a block into the plug-in's parameters. LADSPA has
// no bypass and no state.
#pragma once

#include <ladspa.h>

#include <memory>

#include "framework/Plugin.h"
#include "ladspa/Ports.h"

namespace rux::ladspa {

class Instance {
public:
    // Instantiation thread, with the plug-in's audio settings made.
    explicit Instance(std::unique_ptr<rux::Plugin> plugin);

    // Any thread, before or after activate, never during run.
    void connect(unsigned long port, LADSPA_Data* data);
    // Instantiation thread: prepare the plug-in and clear its state. The
    // host may set the controls after this: the first block jumps to them.
    void activate();
    // Audio thread: numFrames frames, any number from 0 up. Inputs and
    // outputs may be the same buffers.
    void run(unsigned long numFrames);

private:
    // Control ports into the parameters; values that are not finite are
    // ignored. Each is read once and whole: a host's UI thread may write one
    // while a block runs.
    void readControls();

    std::unique_ptr<rux::Plugin> plugin_;
    float* inputs_[kNumChannels] = {};
    float* outputs_[kNumChannels] = {};
    const LADSPA_Data* controls_[vornout::kNumParams] = {};  // by parameter index
    // Set by activate: the next block starts at the controls' values, as a
    // fresh instance would, rather than gliding there.
    bool jumpToControls_ = false;
};

}  // namespace rux::ladspa
