// The effect's identity, parameters and programs as the host sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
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

// The constructor walks the table: every effect row, in order, as a
// parameter; the bypass row as the formats' switch, not a parameter.
TEST(VornOutDefinition, ParametersAreTheTablesRows) {
    VornOut fx;
    ASSERT_EQ(fx.numParams(), kNumParams) << "one parameter per effect row of the table";
    for (int i = 0; i < kNumParams; ++i) {
        const rux::ParamSpec& p = fx.params[i];
        const ParamRow& row = kParamTable[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(p.kind, row.kind);
        EXPECT_EQ(p.id, row.id);
        EXPECT_EQ(p.name, row.name);
        EXPECT_EQ(p.unit, row.unit);
        EXPECT_EQ(p.minValue, row.minValue);
        EXPECT_EQ(p.maxValue, row.maxValue);
        EXPECT_EQ(p.defaultValue, row.defaultValue);
        EXPECT_EQ(p.skew, row.skew);
        EXPECT_FALSE(p.logarithmic);
        EXPECT_EQ(p.decimals, row.decimals);
        EXPECT_EQ(p.automatable, row.automatable);
        EXPECT_TRUE(p.choices.empty());
        EXPECT_EQ(p.role, rux::ParamRole::Effect);
        EXPECT_EQ(p.glideSeconds, row.glideSeconds);
        // A fresh instance starts at the default, and shows it.
        EXPECT_NEAR(fx.getParameterPlain(i), row.defaultValue, 1e-5f * (std::fabs(row.defaultValue) + 1.0f));
        EXPECT_EQ(fx.getParameterText(i), p.formatValue(row.defaultValue));
    }
    ASSERT_TRUE(fx.bypassSwitch.has_value());
    EXPECT_EQ(fx.bypassSwitch->id, kParamTable[kBypassRow].id);
    EXPECT_EQ(fx.bypassSwitch->role, rux::ParamRole::Bypass);
}

TEST(VornOutDefinition, ProgramsAreTheTablesRows) {
    VornOut fx;
    ASSERT_EQ(fx.numPrograms(), static_cast<int>(std::size(kProgramTable))) << "one program per row";
    EXPECT_EQ(fx.currentProgram, 0);
    for (int i = 0; i < fx.numPrograms(); ++i) {
        const ProgramRow& row = kProgramTable[i];
        EXPECT_EQ(fx.programs[i].name, row.name);
        ASSERT_EQ(fx.programs[i].values.size(), static_cast<size_t>(kNumParams)) << row.name;
        // The row names its values by id, in any order; the program keeps
        // them in parameter order.
        for (const ProgramValue& v : row.values)
            EXPECT_EQ(fx.programs[i].values[paramIndex(v.id)], v.plain) << row.name << ": " << v.id;
    }
    // Program 0 holds exactly the defaults: a fresh instance is program 0.
    for (int p = 0; p < kNumParams; ++p)
        EXPECT_EQ(fx.programs[0].values[p], fx.params[p].defaultValue) << kParamTable[p].id;
}

}  // namespace vornout
