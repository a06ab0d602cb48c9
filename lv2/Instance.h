// One LV2 instance of a rux::Plugin: the host's port buffers, the control
// ports read once a block into the plug-in's parameters, and the bypass
// crossfade around the plug-in's block cycle. No VST 2 record is attached.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/Bypass.h"
#include "framework/Plugin.h"
#include "lv2/Ports.h"

namespace rux::lv2 {

class Instance {
public:
    // Instantiation thread, with the plug-in's audio settings made.
    Instance(std::unique_ptr<rux::Plugin> plugin, double sampleRate);

    // Any thread the host connects from, never during run. A port may stay
    // unconnected or be connected to null: its audio is silence (or goes
    // nowhere), its control keeps the last good value.
    void connect(uint32_t port, void* data);
    // Instantiation thread: prepare the plug-in and clear its state.
    void activate();
    // Audio thread: numFrames frames, any number from 0 up. Inputs and
    // outputs may be the same buffers. The first block with frames after
    // activate, or of a fresh instance, jumps to the control ports' values
    // and the switch's state; later ones glide and fade to them.
    void run(uint32_t numFrames);

private:
    // Control ports into the parameters and the bypass target; values that
    // are not finite are ignored.
    void readControls();

    std::unique_ptr<rux::Plugin> plugin_;
    float* inputs_[kNumChannels] = {};
    float* outputs_[kNumChannels] = {};
    const float* controls_[vornout::kNumParams] = {};  // by parameter index
    const float* enabled_ = nullptr;
    rux::Bypass bypass_;
    bool starting_ = true;
};

}  // namespace rux::lv2
