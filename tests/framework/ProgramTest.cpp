// Programs: selecting one loads its values, notifies in index order and
// requests one reset.
#include <gtest/gtest.h>

#include "TestEffect.h"

namespace {

// Checks that selecting a program moves its values into the parameters, notifies the effect for
// each value stored and leaves one reset request behind. takeResetRequest swaps the flag for
// false, so calling it twice shows both that a request was made and that it was a single one. The
// fixture adds its two parameters first, then programs that match, fall short of, exceed or go out
// of range of that list. The last two tests build their own effects, for an empty program list and
// for a NaN value.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        fx.addParameter(continuous(-12, 6, 0));
        fx.addParameter(continuous(0, 100, 50));
        std::vector<float> values = {-6.0f, 25.0f};
        fx.addProgram("Both", std::move(values));
        EXPECT_TRUE(values.empty());  // taken over
        fx.addProgram("Short", {3.0f});
        fx.addProgram("Long", {1.0f, 80.0f, 99.0f, 7.0f});
        fx.addProgram("Out of range", {-40.0f, 120.0f});
    }
    TestEffect fx;
};

}  // namespace

TEST_F(Programs, AddingSelectsNothing) {
    EXPECT_EQ(fx.numPrograms(), 4);
    EXPECT_EQ(fx.currentProgram, 0);
    EXPECT_EQ(fx.programs[1].name, "Short");
    EXPECT_EQ(fx.getParameterNormalized(1), 0.5f);  // the default, not program 0's 25 %
    EXPECT_TRUE(fx.notifications.empty());
    EXPECT_FALSE(fx.resetRequested.load());
}

TEST_F(Programs, LoadValuesInIndexOrderAndRequestAReset) {
    // The cases share one effect and build on each other: program 1 has no value for parameter 1,
    // which therefore stays at the 0.25 that program 0 loaded. Decibels map as (value + 12) / 18,
    // so 3 dB becomes 15 / 18.
    struct {
        int program;
        std::vector<Notification> expected;
    } const cases[] = {
        {0, {{0, -6.0f, 6.0f / 18.0f}, {1, 25.0f, 0.25f}}},
        {1, {{0, 3.0f, 15.0f / 18.0f}}},                    // parameter 1 keeps its value
        {2, {{0, 1.0f, 13.0f / 18.0f}, {1, 80.0f, 0.8f}}},  // extra values ignored
        {3, {{0, -12.0f, 0.0f}, {1, 100.0f, 1.0f}}},        // limited to the ranges
    };
    for (const auto& c : cases) {
        fx.notifications.clear();
        // Read before the load, as the comparison below needs the value left by the previous
        // program.
        const float untouched = fx.getParameterNormalized(1);
        fx.setProgram(c.program);
        EXPECT_EQ(fx.currentProgram, c.program);
        ASSERT_EQ(fx.notifications.size(), c.expected.size()) << "program " << c.program;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(fx.notifications[i].index, c.expected[i].index);
            EXPECT_NEAR(fx.notifications[i].plain, c.expected[i].plain, 1e-5f);
            EXPECT_NEAR(fx.notifications[i].storedNormalized, c.expected[i].storedNormalized, 1e-6f);
        }
        if (c.expected.size() == 1) {
            EXPECT_EQ(fx.getParameterNormalized(1), untouched);
        }
        EXPECT_TRUE(fx.takeResetRequest());
        EXPECT_FALSE(fx.takeResetRequest());
    }
}

TEST_F(Programs, SelectingTwiceLoadsTwiceButRequestsOneReset) {
    fx.setProgram(2);
    fx.setProgram(2);
    // Two notifications for each of two loads, while the request is one flag that cannot count.
    EXPECT_EQ(fx.notifications.size(), 4u);
    EXPECT_TRUE(fx.takeResetRequest());
    EXPECT_FALSE(fx.takeResetRequest());
}

TEST_F(Programs, BadIndicesChangeNothing) {
    // Starting from a program other than 0 makes a fallback to the first one visible.
    fx.setProgram(2);
    fx.takeResetRequest();
    fx.notifications.clear();
    for (int bad : {-1, 4, 1 << 30}) {
        fx.setProgram(bad);
        EXPECT_EQ(fx.currentProgram, 2);
        EXPECT_TRUE(fx.notifications.empty());
        EXPECT_FALSE(fx.takeResetRequest());
    }
}

TEST(ProgramsEmpty, SetProgramIsIgnored) {
    TestEffect fx;
    fx.addParameter(continuous(0, 1, 0.5f));
    // Index 0 is already current, so only the missing notification and reset request show that the
    // call was ignored.
    fx.setProgram(0);
    EXPECT_EQ(fx.currentProgram, 0);
    EXPECT_TRUE(fx.notifications.empty());
    EXPECT_FALSE(fx.takeResetRequest());
}

TEST(ProgramsNaN, ANaNValueSkipsOnlyThatParameter) {
    TestEffect fx;
    fx.addParameter(continuous(0, 1, 0.5f));
    fx.addParameter(continuous(0, 1, 0.5f));
    fx.addProgram("broken", {std::numeric_limits<float>::quiet_NaN(), 0.25f});
    fx.setProgram(0);
    ASSERT_EQ(fx.notifications.size(), 1u);
    EXPECT_EQ(fx.notifications[0].index, 1);
    EXPECT_EQ(fx.getParameterNormalized(0), 0.5f);
    // The program still counts as selected, so the reset is requested despite the skipped value.
    EXPECT_TRUE(fx.takeResetRequest());
}
