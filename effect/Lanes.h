// Both channels of a frame side by side, so that one instruction works on the
// left and the right sample at once: lane 0 is the left channel, lane 1 the
// right. Three kinds of lanes, with one interface, so that the chain is
// written once (as templates over the kind V):
//   SseLanes     x86_64: four lanes in an SSE register            (SseLanes.h)
//   NeonLanes    aarch64, and armhf processors with NEON: four     (NeonLanes.h)
//   ScalarLanes  armhf processors without NEON: two floats        (ScalarLanes.h)
//
//   V::kCount                   lanes, 4 or 2
//   V::Pair                     the kind for one frame's two lanes (V itself, or
//                               a 64-bit NEON register)
//   V::splat(x)                 x in every lane
//   V::loadFrame(left, right)   *left and *right in lanes 0 and 1, zeros above
//   V::loadPair(p)              p[0] and p[1] likewise
//   V::load(p)                  kCount floats at a 16-byte aligned p
//   storeFrame(v, left, right), storePair(v, p), store(v, p)
//   storeFrames(a, b, left, right)  kCount frames from two vectors of
//                               interleaved frames (left, right, left, ...)
//   + - * /, magnitude, withSignOf, atLeast, atMost, anyAbove, finiteOrZero,
//   finiteProbe, anyNaN, zeroWhereNaN, mulAdd, addMul, subMul: lane by lane,
//   in the same order on every kind, so every kind gives the same results to the last bit (no
//   fused multiply-add anywhere), and every one keeps a NaN as NaN.
// Four-lane kinds also offer V::joinPairs(a, b),
// V::spliceHalves(a, b) and storeUpperPair(v, p), for two filters side by side,
// and snapped(value, target, distance), loadUninterleaved(p, even, odd),
// storeEachTwice(v, p) and opaque(v), for the glides of four frames at once
// (BatchScheduler.h).
#pragma once

#include "effect/ScalarLanes.h"

#if defined(LANES_PLAIN)
// The plain lanes alone, on any processor: the tests build the effect so as
// well, so that every machine checks them, not only armhf without NEON.
#elif defined(__SSE2__)
#include "effect/SseLanes.h"
#elif defined(__aarch64__)
#include "effect/NeonLanes.h"
#define LANES_NEON 1
#elif defined(__arm__) && !defined(__clang__)
// armhf: the baseline has no NEON, but most processors that run it do. Both
// kinds are built; the library looks once, when it is loaded, which one the
// processor runs.
#include "effect/NeonLanes.h"
#define LANES_NEON 1
#define LANES_NEON_WHEN_PRESENT 1
#elif defined(__arm__)
// armhf with clang (the sanitized builds): its arm_neon.h refuses a unit not
// built for NEON as a whole, so these builds keep the plain lanes only, and
// say so when they are configured (effect/CMakeLists.txt).
#endif

namespace vornout {

#if defined(LANES_PLAIN)
using Lanes = ScalarLanes;
#elif defined(__SSE2__)
using Lanes = SseLanes;
#elif defined(__aarch64__)
using Lanes = NeonLanes;
#else
using Lanes = ScalarLanes;
#endif

// a b + c, c + a b and c - a b: the product rounded, then the sum, never
// fused, so every kind gives the same bits. A kind may do either in one
// instruction where that rounds as these do (32-bit NEON, NeonLanes.h).
template <class A, class B, class C>
inline auto mulAdd(A a, B b, C c) {
    return a * b + c;
}
template <class C, class A, class B>
inline auto addMul(C c, A a, B b) {
    return c + a * b;
}
template <class C, class A, class B>
inline auto subMul(C c, A a, B b) {
    return c - a * b;
}

// x as a value of the kind of the first argument: a float, or x in every lane.
inline float splatLike(float, float x) {
    return x;
}
template <class V>
inline V splatLike(V, float x) {
    return V::splat(x);
}
template <class V>
inline V splatLike(V, V x) {
    return x;
}

// Most lanes any kind has: room that buffers keep for a last vector.
constexpr int kMaxLanes = 4;

// For the functions that hold the per-frame loops. On x86_64 they are built
// twice, for the SSE2 baseline and for AVX, and the loader picks the one the
// processor runs when the library is loaded: AVX's three-operand forms spare
// the register copies that SSE's two-operand forms need, a fifth of the
// instructions. The arithmetic is the same, operation for operation (no fused
// multiply-add), so both give the same results to the last bit.
// A build may define LANE_LOOPS empty to keep the baseline only (the tests do,
// to run the SSE2 loops on a processor that has AVX). Clang clones no function
// templates, so its builds (the sanitized ones) keep the baseline too.
#if !defined(LANE_LOOPS)
#if defined(__x86_64__) && !defined(__clang__)
#define LANE_LOOPS __attribute__((target_clones("avx", "default")))
#else
#define LANE_LOOPS
#endif
#endif

}  // namespace vornout
