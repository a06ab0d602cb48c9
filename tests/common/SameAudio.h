// Two renders compared sample by sample, as every edition's tests compare
// them: bit for bit, and by their largest difference. For any stereo record
// with `left` and `right` sample vectors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace sameaudio {

// |a - b|; a NaN on either side, even on both, is as far apart as can be.
inline double difference(float a, float b) {
    const double d = std::fabs(static_cast<double>(a) - b);
    return std::isnan(d) ? HUGE_VAL : d;
}

// The largest difference; renders of different lengths are as far apart as can be.
template <typename Stereo>
double largestDifference(const Stereo& a, const Stereo& b) {
    double largest = 0.0;
    for (const auto channel : {&Stereo::left, &Stereo::right}) {
        const std::vector<float>& x = a.*channel;
        const std::vector<float>& y = b.*channel;
        if (x.size() != y.size()) return HUGE_VAL;
        // difference() is never NaN, so std::max, which GCC 12 for aarch64
        // vectorises where std::fmax stops it with an internal error.
        for (size_t i = 0; i < x.size(); ++i) largest = std::max(largest, difference(x[i], y[i]));
    }
    return largest;
}

// Equal bit patterns from frame `from` on; on failure, how many samples
// differ, the first frame where one does and the largest difference.
template <typename Stereo>
::testing::AssertionResult sameBits(const Stereo& actual, const Stereo& expected, size_t from = 0) {
    size_t differing = 0, first = 0;
    double largest = 0.0;
    for (const auto channel : {&Stereo::left, &Stereo::right}) {
        const std::vector<float>& a = actual.*channel;
        const std::vector<float>& e = expected.*channel;
        if (a.size() != e.size())
            return ::testing::AssertionFailure() << "lengths differ: " << a.size() << " and " << e.size();
        for (size_t i = from; i < a.size(); ++i) {
            if (std::memcmp(&a[i], &e[i], sizeof(float)) == 0) continue;
            if (differing++ == 0 || i < first) first = i;
            largest = std::fmax(largest, difference(a[i], e[i]));
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " samples differ, the first at frame " << first << ", by up to " << largest;
}

}  // namespace sameaudio
