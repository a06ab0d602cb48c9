// One second-order filter section in transposed direct form II.
#pragma once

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

    float step(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clear() {
        z1 = 0.0f;
        z2 = 0.0f;
    }
};
