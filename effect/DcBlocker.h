// One-pole high-pass that removes the offset the even-harmonic term adds:
// a one-pole low-pass follows the signal and is subtracted from it. Stored per
// channel; both channels step together.
#pragma once

#include <algorithm>
#include <cmath>

#include "effect/Lanes.h"

namespace vornout {

struct DcBlocker {
    static constexpr float kTwoPiCorner = 50.265484f;  // 2 pi x 8 Hz

    float coeff = 1.0f;
    float state = 0.0f;  // the low-passed signal

    // Coefficient for an 8 Hz corner, kept within 0..1.
    static float coefficientFor(float sampleRate) {
        const float w = kTwoPiCorner / sampleRate;
        const float k = 1.0f - expf(-std::max(0.0f, w));
        return std::min(k, 1.0f);
    }
};

// The left and right blockers in lanes V (Lanes.h), for the length of a block.
template <class V>
struct StereoDcBlocker {
    V pass;  // 1 - coeff: the share of a change that gets through at once
    V state;

    StereoDcBlocker(const DcBlocker& left, const DcBlocker& right)
        : pass(V::splat(1.0f) - V::loadFrame(&left.coeff, &right.coeff)),
          state(V::loadFrame(&left.state, &right.state)) {}

    void storeStates(DcBlocker& left, DcBlocker& right) const {
        storeFrame(state, &left.state, &right.state);
    }

    V probe() const { return finiteProbe(state); }
    void clearWhereNaN(V probe) { state = zeroWhereNaN(state, probe); }

    // The state follows x by coeff x (x - state), and the output is what it
    // leaves, x - state: (1 - coeff) x (x - state) from the old state.
    V step(V x) {
        const V out = pass * (x - state);
        state = x - out;
        return out;
    }
};

}  // namespace vornout
