// The factors that the parameters' chain values give every frame of the
// chain (StereoChain.h), and those of a settled block, kept while the
// smoothers stay where they are.
#pragma once

#include <algorithm>
#include <cmath>

#include "effect/ChainParams.h"
#include "effect/Lanes.h"

namespace vornout {

// The factors of one frame, from the smoothed amount a and gain g, shared by
// both channels. The blend
//   mix = l (1 - 0.3 a) + x 0.3 a,  out = g (x + (makeup mix - x) wet)
// is folded into out = wetGain l + dryGain x, and the division by the drive
// into a multiplication. At amount 0 wetGain is 0 and dryGain is g exactly,
// so the output is g x bit for bit. T is float for one frame, or lanes
// (Lanes.h) for as many frames as they hold, computed the same way.
template <class T>
struct FactorsOf {
    T drive;     // into the clipper
    T invDrive;  // takes the drive out again
    T evenTerm;  // even-harmonic colour, drive taken out
    T wetGain;   // of the filtered signal
    T dryGain;   // of the input
};
using FrameFactors = FactorsOf<float>;

// The chain's parameters.
constexpr int kVolume = paramIndex("vol");  // as a linear gain
constexpr int kVorn = paramIndex("vorn");   // as a fraction, 0 to 1
static_assert(kVolume >= 0 && kVorn >= 0, "the chain's parameters are declared");

// The constants of the factors, as floats (C = float) or in lanes, which a
// loop can hold for a whole batch.
template <class C>
struct FactorConstants {
    C one, drivePerAmount, makeupPerAmount, wetPerAmount, dryPerAmount, evenPerAmount;
};
inline constexpr FactorConstants<float> kFactorConstants{1.0f, 0.6f, 0.12f, 10.0f, 0.3f, 0.08f};

template <class T, class C = float>
inline FactorsOf<T> factorsFor(T a, T g, const FactorConstants<C>& k = kFactorConstants) {
    const T one = splatLike(a, k.one);
    const T drive = one + k.drivePerAmount * a;
    const T makeup = one + k.makeupPerAmount * a;
    const T wet = atMost(k.wetPerAmount * a, k.one);  // fades the processed signal in up to amount 0.1
    const T processedShare = one - k.dryPerAmount * a;
    const T dryShare = k.dryPerAmount * a;  // mixed back in parallel
    return FactorsOf<T>{drive, one / drive, k.evenPerAmount * a / drive, g * wet * makeup * processedShare,
                        g * ((one - wet) + wet * makeup * dryShare)};
}

inline FrameFactors factorsFor(const ChainValues& v) {
    return factorsFor(v[kVorn], v[kVolume]);
}

// The factors of a block whose smoothers are settled, with the values they
// were worked out for: a block whose smoothers are where the last one left
// them spares the check and the divisions.
struct SettledFactors {
    ChainValues value = nans(), target = nans();
    FrameFactors factors{};

    // True when every smoother is settled; `factors` are then theirs.
    bool update(const Smoothers& smoothers) {
        if (same(smoothers)) return true;
        if (!smoothers.settled()) return false;
        for (int i = 0; i < kNumParams; ++i) {
            value.of[i] = smoothers[i].value;
            target.of[i] = smoothers[i].target;
        }
        factors = factorsFor(value);
        return true;
    }

private:
    // Matches no smoother.
    static ChainValues nans() {
        ChainValues v;
        for (float& x : v.of) x = NAN;
        return v;
    }

    bool same(const Smoothers& smoothers) const {
        for (int i = 0; i < kNumParams; ++i) {
            if (smoothers[i].value != value[i] || smoothers[i].target != target[i]) return false;
        }
        return true;
    }
};

}  // namespace vornout
