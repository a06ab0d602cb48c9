// Four lanes in an SSE register (x86_64). A frame's left and right samples
// sit in lanes 0 and 1; lanes 2 and 3 hold the next frame where frames are
// independent, another filter's samples in the front peaks, and zeros
// elsewhere, which keeps every operation there finite.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

namespace vornout {

struct SseLanes {
    typedef float Floats __attribute__((vector_size(16)));
    typedef int32_t Bits __attribute__((vector_size(16)));
    static constexpr int kCount = 4;
    using Pair = SseLanes;  // one frame's lanes
    static constexpr int32_t kSignBit = INT32_MIN;
    Floats v;

    static SseLanes splat(float x) { return {Floats{x, x, x, x}}; }
    // The samples at `left` and `right`, zeros above.
    static SseLanes loadFrame(const float* left, const float* right) {
        return {_mm_unpacklo_ps(_mm_load_ss(left), _mm_load_ss(right))};
    }
    // A frame kept as two neighbouring floats, left first; zeros above.
    static SseLanes loadPair(const float* p) {
        return {_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))};
    }
    // Four floats at a 16-byte aligned address.
    static SseLanes load(const float* p) { return {_mm_load_ps(p)}; }
    // Lanes 0 and 1 of a, then lanes 0 and 1 of b.
    static SseLanes joinPairs(SseLanes a, SseLanes b) { return {_mm_movelh_ps(a.v, b.v)}; }
    // Lanes 0 and 1 of a, lanes 2 and 3 of b.
    static SseLanes spliceHalves(SseLanes a, SseLanes b) {
        return {_mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(3, 2, 1, 0))};
    }
};

inline void storeFrame(SseLanes v, float* left, float* right) {
    *left = v.v[0];
    *right = v.v[1];
}
inline void storePair(SseLanes v, float* p) {
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v.v);
}
// Lanes 2 and 3 to p[0] and p[1].
inline void storeUpperPair(SseLanes v, float* p) {
    _mm_storeh_pi(reinterpret_cast<__m64*>(p), v.v);
}
inline void store(SseLanes v, float* p) {
    _mm_store_ps(p, v.v);
}
// Four frames from two vectors of interleaved frames (left, right, left, ...)
// to the channels' buffers.
inline void storeFrames(SseLanes first, SseLanes second, float* left, float* right) {
    _mm_storeu_ps(left, _mm_shuffle_ps(first.v, second.v, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(right, _mm_shuffle_ps(first.v, second.v, _MM_SHUFFLE(3, 1, 3, 1)));
}

inline SseLanes operator+(SseLanes a, SseLanes b) {
    return {a.v + b.v};
}
inline SseLanes operator-(SseLanes a, SseLanes b) {
    return {a.v - b.v};
}
inline SseLanes operator*(SseLanes a, SseLanes b) {
    return {a.v * b.v};
}
inline SseLanes operator/(SseLanes a, SseLanes b) {
    return {a.v / b.v};
}
inline SseLanes operator+(SseLanes a, float b) {
    return {a.v + b};
}
inline SseLanes operator-(SseLanes a, float b) {
    return {a.v - b};
}
inline SseLanes operator*(SseLanes a, float b) {
    return {a.v * b};
}
inline SseLanes operator*(float a, SseLanes b) {
    return {a * b.v};
}

inline SseLanes magnitude(SseLanes v) {
    return {(SseLanes::Floats)((SseLanes::Bits)v.v & ~SseLanes::kSignBit)};
}
inline SseLanes withSignOf(SseLanes mag, SseLanes sign) {
    return {(SseLanes::Floats)((SseLanes::Bits)mag.v | ((SseLanes::Bits)sign.v & SseLanes::kSignBit))};
}
// min and max take their second operand when either is NaN: NaN stays.
inline SseLanes atLeast(SseLanes v, float floor) {
    return {_mm_max_ps(SseLanes::splat(floor).v, v.v)};
}
inline SseLanes atMost(SseLanes v, float ceiling) {
    return {_mm_min_ps(SseLanes::splat(ceiling).v, v.v)};
}
inline SseLanes atMost(SseLanes v, SseLanes ceiling) {
    return {_mm_min_ps(ceiling.v, v.v)};
}
inline bool anyAbove(SseLanes v, float limit) {
    return _mm_movemask_ps((__m128)(v.v > limit)) != 0;
}
// Infinite and NaN values become 0.
inline SseLanes finiteOrZero(SseLanes v) {
    return {(SseLanes::Floats)((SseLanes::Bits)v.v & (magnitude(v).v < INFINITY))};
}
// v as a value the compiler has to keep, in a register or on the stack,
// rather than a constant it loads again for every use.
inline SseLanes opaque(SseLanes v) {
    asm("" : "+x"(v.v));
    return v;
}
// p[0], p[2], p[4], p[6] to even and p[1], p[3], p[5], p[7] to odd, p
// 16-byte aligned.
inline void loadUninterleaved(const float* p, SseLanes& even, SseLanes& odd) {
    const __m128 a = _mm_load_ps(p), b = _mm_load_ps(p + 4);
    even = {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))};
    odd = {_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
}
// target where it lies less than `distance` from value, value elsewhere.
inline SseLanes snapped(SseLanes value, SseLanes target, SseLanes distance) {
    const SseLanes::Bits near = magnitude(target - value).v < distance.v;
    return {(SseLanes::Floats)(((SseLanes::Bits)target.v & near) | ((SseLanes::Bits)value.v & ~near))};
}
// Lanes 0, 0, 1, 1 to p[0..3] and 2, 2, 3, 3 to p[4..7], 16-byte aligned.
inline void storeEachTwice(SseLanes v, float* p) {
    _mm_store_ps(p, _mm_unpacklo_ps(v.v, v.v));
    _mm_store_ps(p + 4, _mm_unpackhi_ps(v.v, v.v));
}
inline SseLanes finiteProbe(SseLanes v) {
    return v - v;
}
inline bool anyNaN(SseLanes probe) {
    return _mm_movemask_ps((__m128)(probe.v != probe.v)) != 0;
}
inline SseLanes zeroWhereNaN(SseLanes v, SseLanes probe) {
    return {(SseLanes::Floats)((SseLanes::Bits)v.v & (probe.v == probe.v))};
}

}  // namespace vornout
