// The factors that the amount and the gain give every frame of the chain
// (StereoChain.h), and those of a settled block, kept while the smoothers
// stay where they are.
#pragma once

#include <algorithm>
#include <cmath>

#include "effect/Smoother.h"

namespace vornout {

// The factors of one frame, from the smoothed amount a and gain g, shared by
// both channels. The blend
//   mix = l (1 - 0.3 a) + x 0.3 a,  out = g (x + (makeup mix - x) wet)
// is folded into out = wetGain l + dryGain x, and the division by the drive
// into a multiplication. At amount 0 wetGain is 0 and dryGain is g exactly,
// so the output is g x bit for bit.
struct FrameFactors {
    float drive;     // into the clipper
    float invDrive;  // takes the drive out again
    float evenTerm;  // even-harmonic colour, drive taken out
    float wetGain;   // of the filtered signal
    float dryGain;   // of the input
};

inline FrameFactors factorsFor(float a, float g) {
    const float drive = 1.0f + 0.6f * a;
    const float makeup = 1.0f + 0.12f * a;
    const float wet = std::min(10.0f * a, 1.0f);  // fades the processed signal in up to amount 0.1
    const float processedShare = 1.0f - 0.3f * a;
    const float dryShare = 0.3f * a;  // mixed back in parallel
    return FrameFactors{drive, 1.0f / drive, 0.08f * a / drive, g * wet * makeup * processedShare,
                        g * ((1.0f - wet) + wet * makeup * dryShare)};
}

// The factors of a block whose smoothers are settled, with the values they
// were worked out for: a block whose smoothers are where the last one left
// them spares the check and the divisions.
struct SettledFactors {
    float amount = NAN, amountTarget = NAN, gain = NAN, gainTarget = NAN;
    FrameFactors factors{};

    // True when both smoothers are settled; `factors` are then theirs.
    bool update(const Smoother& a, const Smoother& g) {
        if (a.value == amount && a.target == amountTarget && g.value == gain && g.target == gainTarget)
            return true;
        if (!a.settled() || !g.settled()) return false;
        amount = a.value;
        amountTarget = a.target;
        gain = g.value;
        gainTarget = g.target;
        factors = factorsFor(a.value, g.value);
        return true;
    }
};

}  // namespace vornout
