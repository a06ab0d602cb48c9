// Soft clipper: the identity up to 0.7, then 0.7 + 0.3 tanh((|s| - 0.7) / 0.3)
// with the sign of s, so it is continuous with slope 1 at the knee and
// approaches 1.0. tanh is its [7/6] Pade approximant, so no library call is
// needed per sample. Works on one sample (float) or on both channels (Lanes).
#pragma once

#include "effect/Lanes.h"

namespace vornout {

constexpr float kSaturateKnee = 0.7f;
constexpr double kSaturateRange = 0.3;  // headroom above the knee
// Beyond t = 4.97 tanh is 1 in single precision, and the rational form would
// overshoot 1 a little further on: the output is then full scale. The excess
// over the knee is clamped a little beyond that point (where the rational form
// is already above 1) so that even huge inputs keep the arithmetic finite.
constexpr float kSaturateExcessLimit = 5.0 * kSaturateRange;

// The approximant t P(t^2) / Q(t^2) with
//   P(u) = u^3 + 378 u^2 + 17325 u + 135135,
//   Q(u) = 28 u^3 + 3150 u^2 + 62370 u + 135135,
// rewritten for the excess e = |s| - 0.7 = 0.3 t itself: with v = e^2 and both
// polynomials scaled by 0.3^6, 0.3 tanh(t) = e p(v) / q(v). This saves the
// divisions by 0.3 and the final multiplication by it.
namespace saturate_detail {
constexpr double kR2 = kSaturateRange * kSaturateRange;
constexpr float kP2 = 378.0 * kR2, kP1 = 17325.0 * kR2 * kR2, kP0 = 135135.0 * kR2 * kR2 * kR2;
constexpr float kQ3 = 28.0, kQ2 = 3150.0 * kR2, kQ1 = 62370.0 * kR2 * kR2, kQ0 = kP0;
}  // namespace saturate_detail

// The constants the clipper works with, as floats (C = float) or as lanes
// already filled with them (C = the lanes' kind), which a loop can hold in
// registers for a whole block (GroupScheduler.h).
template <class C>
struct SaturateConstants {
    C knee, zero, excessLimit, p2, p1, p0, q3, q2, q1, q0, one;
};
inline constexpr SaturateConstants<float> kSaturateConstants{kSaturateKnee,
                                                             0.0f,
                                                             kSaturateExcessLimit,
                                                             saturate_detail::kP2,
                                                             saturate_detail::kP1,
                                                             saturate_detail::kP0,
                                                             saturate_detail::kQ3,
                                                             saturate_detail::kQ2,
                                                             saturate_detail::kQ1,
                                                             saturate_detail::kQ0,
                                                             1.0f};
// The same in every lane of V.
template <class V>
inline SaturateConstants<V> saturateConstantsIn() {
    const SaturateConstants<float>& k = kSaturateConstants;
    return {V::splat(k.knee), V::splat(k.zero), V::splat(k.excessLimit), V::splat(k.p2),
            V::splat(k.p1),   V::splat(k.p0),   V::splat(k.q3),          V::splat(k.q2),
            V::splat(k.q1),   V::splat(k.q0),   V::splat(k.one)};
}

template <class V, class C = float>
inline V saturate(V s, const SaturateConstants<C>& k = kSaturateConstants) {
    const V mag = magnitude(s);
    if (!anyAbove(mag, k.knee)) return s;
    // 0 for a sample at or below the knee, which then passes unchanged.
    const V excess = atMost(atLeast(mag - k.knee, k.zero), k.excessLimit);
    const V v = excess * excess;
    const V v2 = v * v;
    // Both polynomials split in halves that run side by side.
    const V p = mulAdd(v + k.p2, v2, mulAdd(k.p1, v, k.p0));
    const V q = mulAdd(mulAdd(k.q3, v, k.q2), v2, mulAdd(k.q1, v, k.q0));
    const V bent = (mag - excess) + excess * p / q;
    return withSignOf(atMost(bent, k.one), s);
}

}  // namespace vornout
