// Both channels of a frame as two floats that the compiler keeps in scalar
// registers: the lanes of Debian's armhf baseline, which promises no NEON.
// The operations work lane by lane, in the same order as the vector kinds.
// The float helpers also serve DSP code written for one channel.
#pragma once

#include <cmath>

namespace vornout {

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

struct ScalarLanes {
    static constexpr int kCount = 2;
    using Pair = ScalarLanes;  // one frame's lanes
    float left;
    float right;

    static ScalarLanes splat(float v) { return {v, v}; }
    static ScalarLanes loadFrame(const float* l, const float* r) { return {*l, *r}; }
    static ScalarLanes loadPair(const float* p) { return {p[0], p[1]}; }
    static ScalarLanes load(const float* p) { return loadPair(p); }
};

inline void storeFrame(ScalarLanes v, float* left, float* right) {
    *left = v.left;
    *right = v.right;
}
inline void storePair(ScalarLanes v, float* p) {
    p[0] = v.left;
    p[1] = v.right;
}
inline void store(ScalarLanes v, float* p) {
    storePair(v, p);
}
// Two frames from two vectors of one frame each.
inline void storeFrames(ScalarLanes first, ScalarLanes second, float* left, float* right) {
    left[0] = first.left;
    left[1] = second.left;
    right[0] = first.right;
    right[1] = second.right;
}

inline ScalarLanes operator+(ScalarLanes a, ScalarLanes b) {
    return {a.left + b.left, a.right + b.right};
}
inline ScalarLanes operator-(ScalarLanes a, ScalarLanes b) {
    return {a.left - b.left, a.right - b.right};
}
inline ScalarLanes operator*(ScalarLanes a, ScalarLanes b) {
    return {a.left * b.left, a.right * b.right};
}
inline ScalarLanes operator/(ScalarLanes a, ScalarLanes b) {
    return {a.left / b.left, a.right / b.right};
}
inline ScalarLanes operator+(ScalarLanes a, float b) {
    return a + ScalarLanes::splat(b);
}
inline ScalarLanes operator-(ScalarLanes a, float b) {
    return a - ScalarLanes::splat(b);
}
inline ScalarLanes operator*(ScalarLanes a, float b) {
    return a * ScalarLanes::splat(b);
}
inline ScalarLanes operator*(float a, ScalarLanes b) {
    return ScalarLanes::splat(a) * b;
}

inline ScalarLanes magnitude(ScalarLanes v) {
    return {magnitude(v.left), magnitude(v.right)};
}
inline ScalarLanes withSignOf(ScalarLanes mag, ScalarLanes sign) {
    return {withSignOf(mag.left, sign.left), withSignOf(mag.right, sign.right)};
}
inline ScalarLanes atLeast(ScalarLanes v, float floor) {
    return {atLeast(v.left, floor), atLeast(v.right, floor)};
}
inline ScalarLanes atMost(ScalarLanes v, float ceiling) {
    return {atMost(v.left, ceiling), atMost(v.right, ceiling)};
}
inline bool anyAbove(ScalarLanes v, float limit) {
    return anyAbove(v.left, limit) || anyAbove(v.right, limit);
}
inline ScalarLanes finiteOrZero(ScalarLanes v) {
    return {finiteOrZero(v.left), finiteOrZero(v.right)};
}
inline ScalarLanes finiteProbe(ScalarLanes v) {
    return v - v;
}
inline bool anyNaN(ScalarLanes probe) {
    return anyNaN(probe.left) || anyNaN(probe.right);
}
inline ScalarLanes zeroWhereNaN(ScalarLanes v, ScalarLanes probe) {
    return {zeroWhereNaN(v.left, probe.left), zeroWhereNaN(v.right, probe.right)};
}

}  // namespace vornout
