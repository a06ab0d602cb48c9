// The effect's identity, parameters and programs as the host sees them.
#include <gtest/gtest.h>

#include <string>

#include "effect/VornOut.h"

namespace vornout {

TEST(VornOutDefinition, IdentityAndChannels) {
    testing::internal::CaptureStderr();
    VornOut fx;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the parameter count is right

    EXPECT_STREQ(fx.name, "Vorn Out");
    EXPECT_STREQ(fx.vendor, "Tamberlyn");
    EXPECT_EQ(fx.uniqueId, ('T' << 24) | ('q' << 16) | ('7' << 8) | 'z');
    EXPECT_EQ(fx.version, 1100);
    EXPECT_FALSE(fx.isSynth);
    EXPECT_EQ(fx.numInputs, 2);
    EXPECT_EQ(fx.numOutputs, 2);
    EXPECT_FALSE(fx.receivesMidi);
    EXPECT_FALSE(fx.sendsMidi);
    EXPECT_EQ(fx.initialDelay, 0);
    EXPECT_EQ(fx.tailSize, 0);
}

TEST(VornOutDefinition, Parameters) {
    VornOut fx;
    ASSERT_EQ(fx.numParams(), 2);
    struct Expected {
        const char* id;
        const char* name;
        const char* unit;
        float min, max, def;
        int decimals;
        float normalized;
        const char* text;
    };
    const Expected expected[] = {{"vol", "Volume", "dB", -12, 6, 0, 1, 2.0f / 3.0f, "0.0"},
                                 {"vorn", "Vorn", "%", 0, 100, 50, 0, 0.5f, "50"}};
    for (int i = 0; i < 2; ++i) {
        const rux::ParamSpec& p = fx.params[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(p.kind, rux::ParamKind::Continuous);
        EXPECT_EQ(p.id, e.id);
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(p.unit, e.unit);
        EXPECT_EQ(p.minValue, e.min);
        EXPECT_EQ(p.maxValue, e.max);
        EXPECT_EQ(p.defaultValue, e.def);
        EXPECT_EQ(p.skew, 1.0f);
        EXPECT_FALSE(p.logarithmic);
        EXPECT_EQ(p.decimals, e.decimals);
        EXPECT_TRUE(p.automatable);
        EXPECT_TRUE(p.choices.empty());
        EXPECT_EQ(fx.getParameterNormalized(i), e.normalized);
        EXPECT_EQ(fx.getParameterText(i), e.text);
    }
}

TEST(VornOutDefinition, Programs) {
    VornOut fx;
    const struct {
        const char* name;
        float vorn;
    } expected[] = {{"Vorn", 50}, {"A Bit Vorn", 25}, {"Very Vorn", 80}, {"Max Vorn", 100}, {"No Vorn", 0}};
    ASSERT_EQ(fx.numPrograms(), 5);
    EXPECT_EQ(fx.currentProgram, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fx.programs[i].name, expected[i].name);
        EXPECT_EQ(fx.programs[i].values, (std::vector<float>{0.0f, expected[i].vorn}));
    }
    // Program 0 holds exactly the defaults.
    EXPECT_EQ(fx.programs[0].values[0], fx.params[0].defaultValue);
    EXPECT_EQ(fx.programs[0].values[1], fx.params[1].defaultValue);
}

}  // namespace vornout
