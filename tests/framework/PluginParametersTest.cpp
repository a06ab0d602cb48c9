// Parameter storage on rux::Plugin: cells, setters, guards and notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestEffect.h"

namespace {

// Checks how rux::Plugin stores parameters, using a TestEffect whose onParameterChanged records
// each notification together with what the cell holds at that moment. The fixture registers four
// parameters before each of its tests, so the indices 0 to 3 used below depend on the order of the
// addParameter calls in SetUp. Tests write through the normalised or the plain setter, then
// compare the cell, the recorded notification or the display text. The last two tests do without
// the fixture and look at the defaults of a bare effect and of TransportInfo.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// "Level" -12..6 dB (default 0) and "Mix" 0..100 % (default 50), an integer
// 0..10 and a four-way choice.
class PluginParameters : public ::testing::Test {
protected:
    void SetUp() override {
        EXPECT_EQ(fx.addParameter(continuous(-12, 6, 0)), 0);
        EXPECT_EQ(fx.addParameter(continuous(0, 100, 50)), 1);
        rux::ParamSpec steps = continuous(0, 10, 0);
        steps.kind = rux::ParamKind::Integer;
        EXPECT_EQ(fx.addParameter(steps), 2);
        rux::ParamSpec mode;
        mode.kind = rux::ParamKind::Choice;
        mode.choices = {"A", "B", "C", "D"};
        EXPECT_EQ(fx.addParameter(mode), 3);
    }
    TestEffect fx;
};

}  // namespace

TEST_F(PluginParameters, StartAtNormalisedDefaultsWithoutNotifying) {
    EXPECT_EQ(fx.numParams(), 4);
    EXPECT_EQ(fx.paramValues.size(), fx.params.size());
    // 0 dB lies 12 dB above the minimum of an 18 dB range, hence 12 / 18.
    EXPECT_EQ(fx.getParameterNormalized(0), 2.0f / 3.0f);
    EXPECT_EQ(fx.getParameterNormalized(1), 0.5f);
    // Mapping 2/3 back to decibels may leave a rounding error, so this one is not compared
    // exactly.
    EXPECT_NEAR(fx.getParameterPlain(0), 0.0f, 1e-6f);
    EXPECT_TRUE(fx.notifications.empty());
    EXPECT_FALSE(fx.resetRequested.load());
}

TEST_F(PluginParameters, CellsKeepTheirAddressWhileTheListGrows) {
    // A pointer to a cell must stay valid even if the list moves its own elements to make room for
    // 100 more.
    const std::atomic<float>* first = fx.paramValues[0].get();
    for (int i = 0; i < 100; ++i) fx.addParameter(continuous(0, 1));
    EXPECT_EQ(fx.paramValues[0].get(), first);
}

TEST_F(PluginParameters, SettersClampAndNotifyWithTheStoredValue) {
    // The cell keeps the exact position while the effect is told the usable value: 2.4 on the
    // integer is stored as 0.24 but told as 2. The choice has four entries and so three steps,
    // which puts 1.4 at 1.4 / 3. On parameter 0, a quarter of the range is -12 + 0.25 * 18 = -7.5.
    struct {
        const char* what;
        bool plainSetter;
        int index;
        float value;
        Notification expected;
    } const cases[] = {
        {"normalised above 1", false, 1, 1.7f, {1, 100.0f, 1.0f}},
        {"normalised below 0", false, 1, -3.0f, {1, 0.0f, 0.0f}},
        {"normalised +inf", false, 1, kInf, {1, 100.0f, 1.0f}},
        {"normalised inside", false, 0, 0.25f, {0, -7.5f, 0.25f}},
        {"plain above range", true, 1, 120.0f, {1, 100.0f, 1.0f}},
        {"plain -inf", true, 1, -kInf, {1, 0.0f, 0.0f}},
        {"plain integer is told rounded", true, 2, 2.4f, {2, 2.0f, 0.24f}},
        {"plain choice is told snapped", true, 3, 1.4f, {3, 1.0f, 1.4f / 3.0f}},
    };
    for (const auto& c : cases) {
        fx.notifications.clear();
        if (c.plainSetter) {
            fx.setParameterPlain(c.index, c.value);
        } else {
            fx.setParameterNormalized(c.index, c.value);
        }
        ASSERT_EQ(fx.notifications.size(), 1u) << c.what;
        const Notification& got = fx.notifications[0];
        EXPECT_EQ(got.index, c.expected.index) << c.what;
        EXPECT_NEAR(got.plain, c.expected.plain, 1e-5f) << c.what;
        EXPECT_NEAR(got.storedNormalized, c.expected.storedNormalized, 1e-6f) << c.what;
        // Exact on purpose: the cell must already hold its final value when the effect is told.
        EXPECT_EQ(fx.getParameterNormalized(c.index), got.storedNormalized) << c.what;
    }
}

// Bad indices and NaN change nothing and notify nothing: a NaN in a cell
// would silence the audio and be saved into the host's project.
TEST_F(PluginParameters, IgnoresBadIndicesAndNaN) {
    struct {
        const char* what;
        bool plainSetter;
        int index;
        float value;
    } const cases[] = {
        {"normalised index -1", false, -1, 0.5f}, {"normalised index past end", false, 4, 0.5f},
        {"plain index -1", true, -1, 5.0f},       {"plain index past end", true, 4, 5.0f},
        {"normalised NaN", false, 1, kNaN},       {"plain NaN", true, 1, kNaN},
        {"plain NaN on a choice", true, 3, kNaN},
    };
    for (const auto& c : cases) {
        if (c.plainSetter) {
            fx.setParameterPlain(c.index, c.value);
        } else {
            fx.setParameterNormalized(c.index, c.value);
        }
        EXPECT_TRUE(fx.notifications.empty()) << c.what;
    }
    // Both NaN cases aimed at this parameter, which still has its default.
    EXPECT_EQ(fx.getParameterNormalized(1), 0.5f);
    // Reading a bad index answers 0.
    EXPECT_EQ(fx.getParameterNormalized(-1), 0.0f);
    EXPECT_EQ(fx.getParameterNormalized(4), 0.0f);
}

TEST_F(PluginParameters, NaNFromTheMappingNeverReachesACell) {
    // On a range as wide as a float allows, +inf maps to inf / inf.
    const int wide = fx.addParameter(continuous(-3e38f, 3e38f, 0));
    // The width, 6e38, overflows a float to infinity. Without a NaN here the rest of the test
    // would prove nothing.
    ASSERT_TRUE(std::isnan(fx.params[wide].toNormalized(kInf)));
    fx.setParameterPlain(wide, kInf);
    EXPECT_TRUE(fx.notifications.empty());
    EXPECT_EQ(fx.getParameterNormalized(wide), 0.0f);
}

TEST_F(PluginParameters, TextComesFromTheEffectOnlyWhenItSaysSo) {
    class Formatting : public TestEffect {
    public:
        bool formatParameterValue(int index, std::string& text, float plain) override {
            // Written before the refusal, so parameter 1 shows whether a refused text leaks into
            // the result.
            text = "scribble";
            if (index != 0) return false;
            text = std::to_string(static_cast<int>(plain)) + " units";
            return true;
        }
    } fmt;
    rux::ParamSpec param = continuous(0, 100, 42);
    param.decimals = 1;
    fmt.addParameter(param);
    fmt.addParameter(param);
    EXPECT_EQ(fmt.getParameterText(0), "42 units");
    // The effect refused index 1, so the text is built from the value with the one decimal set
    // above.
    EXPECT_EQ(fmt.getParameterText(1), "42.0");

    // Rounds to zero at two decimals, and the text must not keep the minus sign.
    fx.setParameterPlain(0, -0.004f);
    EXPECT_EQ(fx.getParameterText(0), "0.00");
    // Half of three steps is 1.5, which rounds up to entry 2, "C".
    fx.setParameterNormalized(3, 0.5f);
    EXPECT_EQ(fx.getParameterText(3), "C");
}

TEST(PluginDefaults, AnEffectOverridingOnlyProcessRuns) {
    TestEffect fx;
    EXPECT_EQ(fx.sampleRate, 44100.0);
    EXPECT_EQ(fx.maxBlockSize, 128);
    EXPECT_FALSE(fx.prepared);
    EXPECT_EQ(fx.numInputs, 2);
    EXPECT_EQ(fx.numOutputs, 2);
    EXPECT_EQ(fx.name, nullptr);
    EXPECT_EQ(fx.vendor, nullptr);
    EXPECT_EQ(fx.currentProgram, 0);
    EXPECT_EQ(fx.numMidiIn, 0);
    EXPECT_EQ(fx.numMidiOut, 0);
    // TestEffect overrides only process and onParameterChanged, so the calls below reach the base
    // class's own versions.
    rux::Plugin& base = fx;
    base.prepare(48000.0, 64);
    base.reset();
    std::vector<uint8_t> extra;
    base.getExtraState(extra);
    EXPECT_TRUE(extra.empty());
    base.setExtraState(nullptr, 0);
    // The default formatter refuses and must leave the caller's text as it was.
    std::string text = "keep";
    EXPECT_FALSE(base.formatParameterValue(0, text, 1.0f));
    EXPECT_EQ(text, "keep");
}

TEST(ProcessContext, TransportDefaults) {
    const rux::TransportInfo t;
    EXPECT_FALSE(t.valid);
    EXPECT_FALSE(t.playing || t.recording || t.cycleActive || t.tempoValid || t.ppqPositionValid);
    EXPECT_EQ(t.tempo, 120.0);
    EXPECT_EQ(
        t.ppqPosition + t.barStartPosition + t.cycleStartPosition + t.cycleEndPosition + t.samplePosition,
        0.0);
    EXPECT_EQ(t.timeSigNumerator, 4);
    EXPECT_EQ(t.timeSigDenominator, 4);
    EXPECT_EQ(rux::kMaxMidiEvents, 1024);
}
