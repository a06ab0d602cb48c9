// One second-order filter section in transposed direct form II: its stored
// form per channel, and both channels' sections stepped together.
#pragma once

#include "effect/Lanes.h"

namespace vornout {

struct Biquad {
    // Coefficients, already divided by a0. The defaults pass the signal unchanged.
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    // State.
    float z1 = 0.0f;
    float z2 = 0.0f;

    void clear() {
        z1 = 0.0f;
        z2 = 0.0f;
    }
};

// The left and right sections of one filter in lanes V (Lanes.h), for the
// length of a block. They share the coefficients, not the states.
// Two sections' coefficients, each twice, as one four-lane vector running
// both sections on both channels loads them: lanes 0 and 1 the first
// section's, lanes 2 and 3 the second's. Kept beside the sections whenever
// they are designed, so a block's loop starts with one load a coefficient.
struct PairedCoefficients {
    alignas(16) float b0[4];
    alignas(16) float b1[4];
    alignas(16) float b2[4];
    alignas(16) float a1[4];
    alignas(16) float a2[4];

    void set(const Biquad& first, const Biquad& second) {
        const auto pair = [](float(&to)[4], float a, float b) {
            to[0] = to[1] = a;
            to[2] = to[3] = b;
        };
        pair(b0, first.b0, second.b0);
        pair(b1, first.b1, second.b1);
        pair(b2, first.b2, second.b2);
        pair(a1, first.a1, second.a1);
        pair(a2, first.a2, second.a2);
    }
};

template <class V>
struct StereoBiquad {
    V b0, b1, b2, a1, a2;
    V z1, z2;

    // Coefficients from the left section, states from both.
    StereoBiquad(const Biquad& left, const Biquad& right)
        : b0(V::splat(left.b0)),
          b1(V::splat(left.b1)),
          b2(V::splat(left.b2)),
          a1(V::splat(left.a1)),
          a2(V::splat(left.a2)),
          z1(V::loadFrame(&left.z1, &right.z1)),
          z2(V::loadFrame(&left.z2, &right.z2)) {}

    void storeStates(Biquad& left, Biquad& right) const {
        storeFrame(z1, &left.z1, &right.z1);
        storeFrame(z2, &left.z2, &right.z2);
    }

    // NaN in a channel's lane when one of its states is not finite.
    V probe() const { return finiteProbe(z1) + finiteProbe(z2); }
    void clearWhereNaN(V probe) {
        z1 = zeroWhereNaN(z1, probe);
        z2 = zeroWhereNaN(z2, probe);
    }

    V step(V x) {
        const V y = mulAdd(b0, x, z1);
        z1 = subMul(b1 * x, a1, y) + z2;
        z2 = subMul(b2 * x, a2, y);
        return y;
    }

    // The same step for a section whose feed-forward coefficients are b0,
    // 2 b0 and b0, as a cookbook low-pass has them: b1 x and b2 x are then
    // exactly 2 (b0 x) and b0 x, so one multiplication does for three and the
    // result is the same to the last bit.
    V stepLowPass(V x) {
        const V b0x = b0 * x;
        const V y = b0x + z1;
        z1 = subMul(b0x + b0x, a1, y) + z2;
        z2 = subMul(b0x, a2, y);
        return y;
    }
};

}  // namespace vornout
