// Soft clipper: the identity up to 0.7, then 0.7 + 0.3 tanh((|s| - 0.7) / 0.3)
// with the sign of s, so it is continuous with slope 1 at the knee and
// approaches 1.0. tanh is its [7/6] Pade approximant, so no library call is
// needed per sample.
#pragma once

#include <cmath>

constexpr float kSaturateKnee = 0.7f;
constexpr float kSaturateRange = 0.3f;  // headroom above the knee
// Beyond this argument tanh is 1 in single precision, and the rational form
// would overshoot 1 a little further on.
constexpr float kTanhSaturated = 4.97f;

inline float tanhApprox(float t) {
    if (t > kTanhSaturated) return 1.0f;
    if (t < -kTanhSaturated) return -1.0f;
    const float u = t * t;
    const float num = t * (((u + 378.0f) * u + 17325.0f) * u + 135135.0f);
    const float den = ((28.0f * u + 3150.0f) * u + 62370.0f) * u + 135135.0f;
    return num / den;
}

inline float saturate(float s) {
    const float mag = std::fabs(s);
    if (mag <= kSaturateKnee) return s;
    const float m = kSaturateKnee + kSaturateRange * tanhApprox((mag - kSaturateKnee) / kSaturateRange);
    return s < 0.0f ? -m : m;
}
