// One-pole high-pass that removes the offset the even-harmonic term adds:
// a one-pole low-pass follows the signal and is subtracted from it.
#pragma once

#include <algorithm>
#include <cmath>

struct DcBlocker {
    static constexpr float kTwoPiCorner = 50.265484f;  // 2 pi x 8 Hz

    float coeff = 1.0f;
    float state = 0.0f;  // the low-passed signal

    float step(float x) {
        state = state + coeff * (x - state);
        return x - state;
    }

    // Coefficient for an 8 Hz corner, kept within 0..1.
    static float coefficientFor(float sampleRate) {
        const float w = kTwoPiCorner / sampleRate;
        const float k = 1.0f - expf(-std::max(0.0f, w));
        return std::min(k, 1.0f);
    }
};
