// Four lanes in a NEON register: on aarch64 always, on armhf for processors
// that have NEON, where these functions are built for NEON alone and run only
// when the library found it (Lanes.h). A frame's left and right samples sit
// in lanes 0 and 1; lanes 2 and 3 hold the next frame where frames are
// independent, another filter's samples in the front peaks, and zeros
// elsewhere.
//
// 32-bit NEON always flushes subnormals to zero, as the scalar unit does while
// the block cycle runs; its arithmetic then gives the scalar unit's results.
// It has no division: that one goes lane by lane through the scalar unit.
#pragma once

#include <arm_neon.h>

#include <cmath>
#include <cstdint>

namespace vornout {

#if !defined(__aarch64__)
#pragma GCC push_options
#pragma GCC target("fpu=neon")
#endif

// One frame's two lanes in a 64-bit NEON register, for the filters after the
// clipper: on 32-bit ARM, with half as many registers as aarch64, this leaves
// room for the rest of the chain.
struct NeonPair {
    float32x2_t v;

    static NeonPair splat(float x) { return {vdup_n_f32(x)}; }
    static NeonPair loadFrame(const float* left, const float* right) {
        return {vld1_lane_f32(right, vld1_dup_f32(left), 1)};
    }
    static NeonPair loadPair(const float* p) { return {vld1_f32(p)}; }
};

inline void storeFrame(NeonPair v, float* left, float* right) {
    vst1_lane_f32(left, v.v, 0);
    vst1_lane_f32(right, v.v, 1);
}
inline void storePair(NeonPair v, float* p) {
    vst1_f32(p, v.v);
}
inline NeonPair operator+(NeonPair a, NeonPair b) {
    return {vadd_f32(a.v, b.v)};
}
inline NeonPair operator-(NeonPair a, NeonPair b) {
    return {vsub_f32(a.v, b.v)};
}
inline NeonPair operator*(NeonPair a, NeonPair b) {
    return {vmul_f32(a.v, b.v)};
}
inline NeonPair finiteProbe(NeonPair v) {
    return v - v;
}
inline bool anyNaN(NeonPair probe) {
    const uint32x2_t nan = vmvn_u32(vceq_f32(probe.v, probe.v));
    return vget_lane_u32(vpmax_u32(nan, nan), 0) != 0;
}
inline NeonPair zeroWhereNaN(NeonPair v, NeonPair probe) {
    return {vreinterpret_f32_u32(vand_u32(vreinterpret_u32_f32(v.v), vceq_f32(probe.v, probe.v)))};
}

struct NeonLanes {
    static constexpr int kCount = 4;
    using Pair = NeonPair;  // one frame's lanes
    float32x4_t v;

    static NeonLanes splat(float x) { return {vdupq_n_f32(x)}; }
    // The samples at `left` and `right`, zeros above.
    static NeonLanes loadFrame(const float* left, const float* right) {
        return {vcombine_f32(vld1_lane_f32(right, vld1_dup_f32(left), 1), vdup_n_f32(0.0f))};
    }
    // A frame kept as two neighbouring floats, left first; zeros above.
    static NeonLanes loadPair(const float* p) { return {vcombine_f32(vld1_f32(p), vdup_n_f32(0.0f))}; }
    // Four floats at a 16-byte aligned address.
    static NeonLanes load(const float* p) { return {vld1q_f32(p)}; }
    // Lanes 0 and 1 of a, then lanes 0 and 1 of b.
    static NeonLanes joinPairs(NeonLanes a, NeonLanes b) {
#if defined(__aarch64__)
        return {vreinterpretq_f32_u64(vzip1q_u64(vreinterpretq_u64_f32(a.v), vreinterpretq_u64_f32(b.v)))};
#else
        return {vcombine_f32(vget_low_f32(a.v), vget_low_f32(b.v))};
#endif
    }
    // Lanes 0 and 1 of a, lanes 2 and 3 of b.
    static NeonLanes spliceHalves(NeonLanes a, NeonLanes b) {
        return {vcombine_f32(vget_low_f32(a.v), vget_high_f32(b.v))};
    }
};

inline void storeFrame(NeonLanes v, float* left, float* right) {
    vst1q_lane_f32(left, v.v, 0);
    vst1q_lane_f32(right, v.v, 1);
}
inline void storePair(NeonLanes v, float* p) {
    vst1_f32(p, vget_low_f32(v.v));
}
// Lanes 2 and 3 to p[0] and p[1].
inline void storeUpperPair(NeonLanes v, float* p) {
    vst1_f32(p, vget_high_f32(v.v));
}
inline void store(NeonLanes v, float* p) {
    vst1q_f32(p, v.v);
}
// Four frames from two vectors of interleaved frames (left, right, left, ...)
// to the channels' buffers.
inline void storeFrames(NeonLanes first, NeonLanes second, float* left, float* right) {
#if defined(__aarch64__)
    vst1q_f32(left, vuzp1q_f32(first.v, second.v));
    vst1q_f32(right, vuzp2q_f32(first.v, second.v));
#else
    const float32x4x2_t channels = vuzpq_f32(first.v, second.v);
    vst1q_f32(left, channels.val[0]);
    vst1q_f32(right, channels.val[1]);
#endif
}

inline NeonLanes operator+(NeonLanes a, NeonLanes b) {
    return {vaddq_f32(a.v, b.v)};
}
inline NeonLanes operator-(NeonLanes a, NeonLanes b) {
    return {vsubq_f32(a.v, b.v)};
}
inline NeonLanes operator*(NeonLanes a, NeonLanes b) {
    return {vmulq_f32(a.v, b.v)};
}
inline NeonLanes operator/(NeonLanes a, NeonLanes b) {
#if defined(__aarch64__)
    return {vdivq_f32(a.v, b.v)};
#else
    // The scalar unit's registers s0 to s7 are the lanes of q0 and q1: there
    // its four divisions need no transfers through core registers.
    register float32x4_t n asm("q0") = a.v;
    register float32x4_t d asm("q1") = b.v;
    asm("vdiv.f32 s0, s0, s4\n\tvdiv.f32 s1, s1, s5\n\tvdiv.f32 s2, s2, s6\n\tvdiv.f32 s3, s3, s7"
        : "+w"(n)
        : "w"(d));
    return {n};
#endif
}
#if !defined(__aarch64__)
// Lane L of a vector of constants, which a product takes by element: one
// register holds four factors.
template <int L>
struct NeonLaneOf {
    float32x4_t pack;
};
template <int L>
inline NeonLanes operator*(NeonLaneOf<L> a, NeonLanes b) {
    return {vmulq_lane_f32(b.v, L < 2 ? vget_low_f32(a.pack) : vget_high_f32(a.pack), L % 2)};
}
template <int L>
inline NeonLanes operator*(NeonLanes a, NeonLaneOf<L> b) {
    return b * a;
}
#endif
inline NeonLanes operator+(NeonLanes a, float b) {
    return a + NeonLanes::splat(b);
}
inline NeonLanes operator-(NeonLanes a, float b) {
    return a - NeonLanes::splat(b);
}
inline NeonLanes operator*(NeonLanes a, float b) {
    return a * NeonLanes::splat(b);
}
inline NeonLanes operator*(float a, NeonLanes b) {
    return NeonLanes::splat(a) * b;
}

#if !defined(__aarch64__)
// 32-bit NEON's multiply-accumulate rounds the product before the sum (it is
// not fused, and NEON's NaNs are all the default one), so one instruction
// gives the bits of the two that Lanes.h's mulAdd, addMul and subMul write.
// aarch64's FMLA is fused: there they stay two.
inline NeonLanes mulAdd(NeonLanes a, NeonLanes b, NeonLanes c) {
    return {vmlaq_f32(c.v, a.v, b.v)};
}
inline NeonLanes mulAdd(float a, NeonLanes b, float c) {
    return {vmlaq_f32(vdupq_n_f32(c), vdupq_n_f32(a), b.v)};
}
inline NeonLanes addMul(NeonLanes c, NeonLanes a, NeonLanes b) {
    return {vmlaq_f32(c.v, a.v, b.v)};
}
inline NeonLanes subMul(NeonLanes c, NeonLanes a, NeonLanes b) {
    return {vmlsq_f32(c.v, a.v, b.v)};
}
template <int L>
inline NeonLanes addMul(NeonLanes c, NeonLaneOf<L> a, NeonLanes b) {
    return {vmlaq_lane_f32(c.v, b.v, L < 2 ? vget_low_f32(a.pack) : vget_high_f32(a.pack), L % 2)};
}
inline NeonPair mulAdd(NeonPair a, NeonPair b, NeonPair c) {
    return {vmla_f32(c.v, a.v, b.v)};
}
inline NeonPair subMul(NeonPair c, NeonPair a, NeonPair b) {
    return {vmls_f32(c.v, a.v, b.v)};
}
#endif

// v as a value the compiler has to keep, in a register or on the stack,
// rather than a constant it loads again from the literal pool for every use.
inline NeonLanes opaque(NeonLanes v) {
    asm("" : "+w"(v.v));
    return v;
}

inline NeonLanes magnitude(NeonLanes v) {
    return {vabsq_f32(v.v)};
}
inline NeonLanes withSignOf(NeonLanes mag, NeonLanes sign) {
    const uint32x4_t signBit = vdupq_n_u32(0x80000000u);
    return {vreinterpretq_f32_u32(
        vorrq_u32(vreinterpretq_u32_f32(mag.v), vandq_u32(vreinterpretq_u32_f32(sign.v), signBit)))};
}
// NEON's min and max give NaN when either operand is NaN.
inline NeonLanes atLeast(NeonLanes v, float floor) {
    return {vmaxq_f32(v.v, vdupq_n_f32(floor))};
}
inline NeonLanes atMost(NeonLanes v, float ceiling) {
    return {vminq_f32(v.v, vdupq_n_f32(ceiling))};
}
inline NeonLanes atLeast(NeonLanes v, NeonLanes floor) {
    return {vmaxq_f32(v.v, floor.v)};
}
inline NeonLanes atMost(NeonLanes v, NeonLanes ceiling) {
    return {vminq_f32(v.v, ceiling.v)};
}
inline bool anyTrue(uint32x4_t mask) {
#if defined(__aarch64__)
    return vmaxvq_u32(mask) != 0;
#else
    const uint32x2_t halves = vorr_u32(vget_low_u32(mask), vget_high_u32(mask));
    return vget_lane_u32(vpmax_u32(halves, halves), 0) != 0;
#endif
}
// v > limit in some lane, for v at or above zero (a magnitude, as the
// clipper's is): then it is |v| > |limit|, one absolute compare. NaN is above
// nothing, as with any comparison. (32-bit GCC leaves vcgtq_f32 to the scalar
// unit lane by lane; its absolute compare is NEON's own.)
inline bool anyAbove(NeonLanes v, NeonLanes limit) {
    return anyTrue(vcagtq_f32(v.v, limit.v));
}
inline bool anyAbove(NeonLanes v, float limit) {
    return anyAbove(v, NeonLanes::splat(limit));
}
// Infinite and NaN values become 0: v - v is 0 exactly where v is finite
// (subnormals among them, their bits kept), and needs no constant.
inline NeonLanes finiteOrZero(NeonLanes v) {
    const float32x4_t probe = vsubq_f32(v.v, v.v);
    return {vreinterpretq_f32_u32(vandq_u32(vreinterpretq_u32_f32(v.v), vceqq_f32(probe, probe)))};
}
// target where it lies less than `distance` from value, value elsewhere.
inline NeonLanes snapped(NeonLanes value, NeonLanes target, NeonLanes distance) {
    return {vbslq_f32(vcaltq_f32(vsubq_f32(target.v, value.v), distance.v), target.v, value.v)};
}
// p[0], p[2], p[4], p[6] to even and p[1], p[3], p[5], p[7] to odd.
inline void loadUninterleaved(const float* p, NeonLanes& even, NeonLanes& odd) {
    const float32x4x2_t both = vld2q_f32(p);
    even = {both.val[0]};
    odd = {both.val[1]};
}
// Lanes 0, 0, 1, 1 to p[0..3] and 2, 2, 3, 3 to p[4..7].
inline void storeEachTwice(NeonLanes v, float* p) {
#if defined(__aarch64__)
    vst1q_f32(p, vzip1q_f32(v.v, v.v));
    vst1q_f32(p + 4, vzip2q_f32(v.v, v.v));
#else
    vst2q_f32(p, float32x4x2_t{{v.v, v.v}});
#endif
}
inline NeonLanes finiteProbe(NeonLanes v) {
    return v - v;
}
inline bool anyNaN(NeonLanes probe) {
    return anyTrue(vmvnq_u32(vceqq_f32(probe.v, probe.v)));
}
inline NeonLanes zeroWhereNaN(NeonLanes v, NeonLanes probe) {
    return {vreinterpretq_f32_u32(vandq_u32(vreinterpretq_u32_f32(v.v), vceqq_f32(probe.v, probe.v)))};
}

#if !defined(__aarch64__)
#pragma GCC pop_options
#endif

}  // namespace vornout
