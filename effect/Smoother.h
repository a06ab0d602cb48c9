// Per-sample one-pole glide of a control value towards its target.
#pragma once

#include <cmath>

namespace vornout {

struct Smoother {
    // Below this distance the value snaps onto the target.
    static constexpr float kSnap = 1e-6f;

    float value = 0.0f;
    float target = 0.0f;
    float coeff = 1.0f;  // fraction of the remaining distance covered per sample

    float step() {
        value = value + coeff * (target - value);
        if (std::fabs(target - value) < kSnap) value = target;
        return value;
    }

    // True when one more step leaves the value where it is, on the target or
    // stalled short of it (in single precision a step can round away to
    // nothing before the snap distance is reached): every later step with
    // the same target then does too.
    bool settled() const {
        Smoother next = *this;
        return next.step() == value;
    }

    void jumpTo(float v) {
        target = v;
        value = v;
    }

    // Coefficient for a time constant of the given number of samples; one
    // sample or less means no smoothing at all.
    static float coefficientFor(float samples) {
        return samples <= 1.0f ? 1.0f : 1.0f - expf(-1.0f / samples);
    }
};

}  // namespace vornout
