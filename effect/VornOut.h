// VornOut: makes a stereo signal louder and denser under one control, "Vorn".
// Per channel: two peaking boosts, drive into a soft clipper with a little
// even-harmonic colour, a DC blocker and a low-pass, blended with the dry
// signal and scaled by "Volume".
#pragma once

#include "effect/Biquad.h"
#include "effect/DcBlocker.h"
#include "effect/Definition.h"
#include "effect/FrameFactors.h"
#include "effect/Smoother.h"
#include "framework/Plugin.h"

namespace vornout {

class VornOut : public rux::Plugin {
public:
    // The indices of the parameters the chain reads.
    static constexpr int kVolume = vornout::paramIndex("vol");  // dB
    static constexpr int kVorn = vornout::paramIndex("vorn");   // %
    static_assert(kVolume >= 0 && kVorn >= 0, "the chain's parameters are declared");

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
    DcBlocker dcBlock[2];
    Smoother amount;  // "Vorn" as a fraction, 0 to 1, shared by both channels
    Smoother gain;    // "Volume" as a linear factor, shared by both channels
    SettledFactors settled;

private:
    // A parameter's smoother target, converted again only when the value in
    // its cell changed: a block whose parameters did not move pays neither
    // the conversion nor the power of 10.
    struct CachedTarget {
        float cell = -1.0f;  // no cell holds this
        float target = 0.0f;

        float from(const rux::Plugin& plugin, int index, float (*convert)(float plain)) {
            const float value = plugin.getParameterNormalized(index);
            if (value != cell) {
                cell = value;
                target = convert(plugin.params[index].toPlain(value));
            }
            return target;
        }
    };

    CachedTarget vornTarget;
    CachedTarget volumeTarget;

    void readTargets();
    void updateCoefficients(float a);
};

}  // namespace vornout
