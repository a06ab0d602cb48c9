#include <gtest/gtest.h>

#include <cmath>

#include "ReferenceChain.h"
#include "effect/Saturate.h"

namespace vornout {

TEST(Saturate, LeavesSignalsUpToTheKneeUntouched) {
    for (float s : {0.0f, 1e-30f, 0.1f, -0.35f, 0.6999999f, 0.7f, -0.7f}) {
        EXPECT_EQ(saturate(s), s) << s;
    }
}

TEST(Saturate, ListedPoints) {
    const double t1 = 1.0 / 0.3 * (1.0 - 0.7);  // t at |s| = 1
    EXPECT_NEAR(saturate(-1.0f), -(0.7 + 0.3 * std::tanh(t1)), 2e-5);
    EXPECT_EQ(saturate(3.0f), 1.0f);
    EXPECT_EQ(saturate(-3.0f), -1.0f);
    // Once t exceeds 4.97 the output is exactly full scale.
    EXPECT_EQ(saturate(0.7f + 0.3f * 4.98f), 1.0f);
    EXPECT_EQ(saturate(1e30f), 1.0f);
}

TEST(Saturate, FollowsTanhAboveTheKneeAndNeverExceedsOne) {
    float previous = saturate(0.7f);
    for (int i = 1; i <= 3000; ++i) {
        const float s = 0.7f + 0.001f * static_cast<float>(i);
        const float m = saturate(s);
        EXPECT_NEAR(m, 0.7 + 0.3 * std::tanh((s - 0.7) / 0.3), 4e-5) << s;
        EXPECT_LE(m, 1.0f) << s;
        EXPECT_GE(m, previous) << s;  // monotonic, including the hand-over to 1.0 at t = 4.97
        EXPECT_EQ(saturate(-s), -m) << s;
        previous = m;
    }
}

TEST(Saturate, ContinuousWithSlopeOneAtTheKnee) {
    const float h = 1e-3f;
    const float above = saturate(0.7f + h);
    EXPECT_NEAR(above, 0.7f + h, 1e-6f);  // tanh(t) = t - t^3/3: the bend is third order
    EXPECT_NEAR((above - saturate(0.7f)) / h, 1.0, 1e-3);
    EXPECT_NEAR((saturate(-0.7f - h) - saturate(-0.7f)) / -h, 1.0, 1e-3);
}

TEST(Saturate, NestedFormMatchesTheExpandedRationalFunction) {
    for (int i = 0; i <= 2000; ++i) {
        const float s = 0.69f + 0.00125f * static_cast<float>(i);
        EXPECT_NEAR(saturate(s), ReferenceChain::saturate(s), 2e-7f) << s;
    }
}

}  // namespace vornout
