// Both channels of one frame side by side, so that one instruction works on
// the left and the right sample at once: lane 0 is the left channel, lane 1
// the right.
//
// x86_64: an SSE register; lanes 2 and 3 carry zeros along, which keeps
//   every operation finite there and lets coefficients be full-width memory
//   operands.
// aarch64: a 64-bit NEON register, two lanes exactly.
// Others (Debian's armhf baseline has no NEON): a pair of floats that the
//   compiler keeps in two scalar registers, with the same operations lane by
//   lane, in the same order.
//
// The helpers below also take a plain float, so DSP code written against them
// runs on one channel as well as on a pair. Every helper keeps a NaN as NaN.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

inline float magnitude(float v) {
    return std::fabs(v);
}
// mag (not negative) with the sign of `sign`.
inline float withSignOf(float mag, float sign) {
    return std::copysign(mag, sign);
}
inline float atLeast(float v, float floor) {
    return v < floor ? floor : v;
}
inline float atMost(float v, float ceiling) {
    return v > ceiling ? ceiling : v;
}
inline bool anyAbove(float v, float limit) {
    return v > limit;
}
// Infinite and NaN values become 0.
inline float finiteOrZero(float v) {
    return std::fabs(v) < INFINITY ? v : 0.0f;
}
// v - v is 0 for a finite v and NaN otherwise, so a sum of such differences
// is NaN exactly where one of the values is not finite: a probe of many values
// at once that no overflow can trip.
inline float finiteProbe(float v) {
    return v - v;
}
inline bool anyNaN(float probe) {
    return probe != probe;
}
// 0 where the probe found a non-finite value, v elsewhere.
inline float zeroWhereNaN(float v, float probe) {
    return probe == probe ? v : 0.0f;
}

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

#if defined(__SSE2__) || defined(__ARM_NEON)

#if defined(__SSE2__)
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneBits __attribute__((vector_size(16)));
constexpr int kLaneCount = 4;
#else
typedef float Lanes __attribute__((vector_size(8)));
typedef int32_t LaneBits __attribute__((vector_size(8)));
constexpr int kLaneCount = 2;
#endif

constexpr int32_t kSignBit = INT32_MIN;

inline Lanes splat(float v) {
#if defined(__SSE2__)
    return Lanes{v, v, v, v};
#else
    return Lanes{v, v};
#endif
}

// The samples at `left` and `right`.
inline Lanes loadFrame(const float* left, const float* right) {
#if defined(__SSE2__)
    return _mm_unpacklo_ps(_mm_load_ss(left), _mm_load_ss(right));
#else
    return Lanes{*left, *right};
#endif
}

inline void storeFrame(Lanes v, float* left, float* right) {
    *left = v[0];
    *right = v[1];
}

// kFramesPerStore frames from two vectors of interleaved frames (left, right,
// left, ...) to the channels' buffers.
constexpr int kFramesPerStore = kLaneCount;
inline void storeFrames(Lanes first, Lanes second, float* left, float* right) {
#if defined(__SSE2__)
    _mm_storeu_ps(left, _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(right, _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
#else
    vst1_f32(left, vtrn1_f32(first, second));
    vst1_f32(right, vtrn2_f32(first, second));
#endif
}

// A frame kept as two neighbouring floats, left first.
inline Lanes loadPair(const float* p) {
#if defined(__SSE2__)
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
#else
    return vld1_f32(p);
#endif
}
inline void storePair(Lanes v, float* p) {
#if defined(__SSE2__)
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
#else
    vst1_f32(p, v);
#endif
}

// kLaneCount neighbouring floats at a 16-byte aligned address: on x86_64 two
// frames kept as pairs, elsewhere one.
inline Lanes loadLanes(const float* p) {
#if defined(__SSE2__)
    return _mm_load_ps(p);
#else
    return vld1_f32(p);
#endif
}
inline void storeLanes(Lanes v, float* p) {
#if defined(__SSE2__)
    _mm_store_ps(p, v);
#else
    vst1_f32(p, v);
#endif
}

inline Lanes magnitude(Lanes v) {
    return (Lanes)((LaneBits)v & ~kSignBit);
}
inline Lanes withSignOf(Lanes mag, Lanes sign) {
    return (Lanes)((LaneBits)mag | ((LaneBits)sign & kSignBit));
}
// x86 min/max take the second operand when either is NaN; NEON's propagate NaN.
inline Lanes atLeast(Lanes v, float floor) {
#if defined(__SSE2__)
    return _mm_max_ps(splat(floor), v);
#else
    return vmax_f32(v, splat(floor));
#endif
}
inline Lanes atMost(Lanes v, float ceiling) {
#if defined(__SSE2__)
    return _mm_min_ps(splat(ceiling), v);
#else
    return vmin_f32(v, splat(ceiling));
#endif
}
inline bool anyAbove(Lanes v, float limit) {
    const LaneBits above = v > splat(limit);
#if defined(__SSE2__)
    return _mm_movemask_ps((__m128)above) != 0;
#else
    return (above[0] | above[1]) != 0;
#endif
}
inline Lanes finiteOrZero(Lanes v) {
    return (Lanes)((LaneBits)v & (magnitude(v) < splat(INFINITY)));
}
inline Lanes finiteProbe(Lanes v) {
    return v - v;
}
inline bool anyNaN(Lanes probe) {
    const LaneBits nan = probe != probe;
#if defined(__SSE2__)
    return _mm_movemask_ps((__m128)nan) != 0;
#else
    return (nan[0] | nan[1]) != 0;
#endif
}
inline Lanes zeroWhereNaN(Lanes v, Lanes probe) {
    return (Lanes)((LaneBits)v & (probe == probe));
}

#else

struct Lanes {
    float left;
    float right;
};
constexpr int kLaneCount = 2;

inline Lanes splat(float v) {
    return Lanes{v, v};
}
inline Lanes loadFrame(const float* left, const float* right) {
    return Lanes{*left, *right};
}
inline void storeFrame(Lanes v, float* left, float* right) {
    *left = v.left;
    *right = v.right;
}
inline Lanes loadPair(const float* p) {
    return Lanes{p[0], p[1]};
}
inline void storePair(Lanes v, float* p) {
    p[0] = v.left;
    p[1] = v.right;
}
inline Lanes loadLanes(const float* p) {
    return loadPair(p);
}
constexpr int kFramesPerStore = 2;
inline void storeFrames(Lanes first, Lanes second, float* left, float* right) {
    left[0] = first.left;
    left[1] = second.left;
    right[0] = first.right;
    right[1] = second.right;
}
inline void storeLanes(Lanes v, float* p) {
    storePair(v, p);
}

inline Lanes operator+(Lanes a, Lanes b) {
    return Lanes{a.left + b.left, a.right + b.right};
}
inline Lanes operator-(Lanes a, Lanes b) {
    return Lanes{a.left - b.left, a.right - b.right};
}
inline Lanes operator*(Lanes a, Lanes b) {
    return Lanes{a.left * b.left, a.right * b.right};
}
inline Lanes operator/(Lanes a, Lanes b) {
    return Lanes{a.left / b.left, a.right / b.right};
}
inline Lanes operator+(Lanes a, float b) {
    return a + splat(b);
}
inline Lanes operator-(Lanes a, float b) {
    return a - splat(b);
}
inline Lanes operator*(Lanes a, float b) {
    return a * splat(b);
}
inline Lanes operator*(float a, Lanes b) {
    return splat(a) * b;
}

inline Lanes magnitude(Lanes v) {
    return Lanes{magnitude(v.left), magnitude(v.right)};
}
inline Lanes withSignOf(Lanes mag, Lanes sign) {
    return Lanes{withSignOf(mag.left, sign.left), withSignOf(mag.right, sign.right)};
}
inline Lanes atLeast(Lanes v, float floor) {
    return Lanes{atLeast(v.left, floor), atLeast(v.right, floor)};
}
inline Lanes atMost(Lanes v, float ceiling) {
    return Lanes{atMost(v.left, ceiling), atMost(v.right, ceiling)};
}
inline bool anyAbove(Lanes v, float limit) {
    return anyAbove(v.left, limit) || anyAbove(v.right, limit);
}
inline Lanes finiteOrZero(Lanes v) {
    return Lanes{finiteOrZero(v.left), finiteOrZero(v.right)};
}
inline Lanes finiteProbe(Lanes v) {
    return v - v;
}
inline bool anyNaN(Lanes probe) {
    return anyNaN(probe.left) || anyNaN(probe.right);
}
inline Lanes zeroWhereNaN(Lanes v, Lanes probe) {
    return Lanes{zeroWhereNaN(v.left, probe.left), zeroWhereNaN(v.right, probe.right)};
}

#endif
