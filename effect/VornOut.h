// VornOut: makes a stereo signal louder and denser under one control, "Vorn".
// Per channel: two peaking boosts, drive into a soft clipper with a little
// even-harmonic colour, a DC blocker and a low-pass, blended with the dry
// signal and scaled by "Volume".
#pragma once

#include "effect/Biquad.h"
#include "effect/ChainParams.h"
#include "effect/DcBlocker.h"
#include "effect/Definition.h"
#include "effect/FrameFactors.h"
#include "framework/Plugin.h"

namespace vornout {

class VornOut : public rux::Plugin {
public:
    static constexpr int kVolume = vornout::kVolume;  // dB
    static constexpr int kVorn = vornout::kVorn;      // %

    VornOut();

    // Audio thread (or the switching-on thread): rate-dependent constants, then reset.
    void prepare(double sampleRate, int maxBlockSize) override;
    // Audio thread (or the switching-on thread): clear filter states and jump
    // to the current parameter values.
    void reset() override;
    // Audio thread: one block. A mono input feeds both channels; a single
    // output receives the right channel.
    void process(rux::ProcessContext& context) override;

    // Signal-chain state; index 0 is the left channel, 1 the right.
    double preparedRate = 44100.0;
    float coeffAmount = -1.0f;  // amount the coefficients were computed for; -1 forces a computation
    Biquad lowPeak[2];
    Biquad presencePeak[2];
    Biquad lowPass[2];
    PairedCoefficients frontCoefficients;  // lowPeak's and presencePeak's, as the four-lane loops load them
    DcBlocker dcBlock[2];
    ChainParams chainParams;  // every parameter, smoothed, shared by both channels
    SettledFactors settled;

private:
    void updateCoefficients(float a);
};

}  // namespace vornout
