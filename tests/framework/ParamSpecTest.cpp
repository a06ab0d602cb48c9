#include <gtest/gtest.h>

#include "framework/ParamSpec.h"

TEST(ParamSpec, LinearRoundTrip) {
    rux::ParamSpec p;
    p.minValue = -12.0f;
    p.maxValue = 6.0f;
    EXPECT_NEAR(p.toPlain(p.toNormalized(0.0f)), 0.0f, 1e-6f);
}
