// A host's bypass switch around a stereo plug-in: a short crossfade between
// the processed signal and the input whenever it is switched, and exactly
// one of them once settled. The plug-in keeps running while bypassed, so that
// switching back fades in a signal that never stopped.
#pragma once

#include <cstdint>

#include "framework/BypassFade.h"
#include "framework/Plugin.h"

namespace rux {

class Bypass {
public:
    static constexpr int kNumChannels = 2;

    // Instantiation or setup thread: the fade of the plug-in's bypass switch
    // (its glide), at this rate.
    void prepare(const ParamSpec& bypassSwitch, double sampleRate) {
        fade_.prepare(sampleRate, bypassSwitch.glideSeconds);
    }
    // Activation: straight to the state, no fade.
    void jumpTo(bool enabled) { fade_.jumpTo(enabled); }
    // Audio thread, between blocks: fade towards this state from here.
    void setEnabled(bool enabled) { fade_.setEnabled(enabled); }

    // Audio thread: numFrames frames through the plug-in's block cycle and the
    // fade. Any channel may be null (silence in, nowhere out); inputs and
    // outputs may be the same buffers.
    void run(Plugin& plugin, float* const* inputs, float* const* outputs, uint32_t numFrames);

private:
    // Frames processed at a time while the fade runs, and the size of the
    // copy of the input kept meanwhile.
    static constexpr uint32_t kFadePiece = 256;

    void runFading(Plugin& plugin, float* const* inputs, float* const* outputs, uint32_t numFrames);

    BypassFade fade_;
    float dry_[kNumChannels][kFadePiece];
    float wetWeight_[kFadePiece];
};

}  // namespace rux
