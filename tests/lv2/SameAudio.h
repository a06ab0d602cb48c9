// Comparison of two renders sample by sample, bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Lv2Render.h"

namespace lv2test {

// Equal bit patterns from frame `from` on; on failure, the first difference
// and the largest one.
inline ::testing::AssertionResult sameBits(const Stereo& actual, const Stereo& expected, size_t from = 0) {
    if (actual.frames() != expected.frames()) return ::testing::AssertionFailure() << "lengths differ";
    size_t differing = 0, first = 0;
    double largest = 0.0;
    for (const auto channel : {&Stereo::left, &Stereo::right}) {
        const std::vector<float>& a = actual.*channel;
        const std::vector<float>& e = expected.*channel;
        for (size_t i = from; i < a.size(); ++i) {
            if (std::memcmp(&a[i], &e[i], sizeof(float)) == 0) continue;
            if (differing++ == 0) first = i;
            largest = std::fmax(largest, std::fabs(static_cast<double>(a[i]) - e[i]));
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " samples differ, the first at frame " << first << ", by up to " << largest;
}

}  // namespace lv2test
