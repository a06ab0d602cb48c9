// Mappings between normalised and plain values, and value texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestEffect.h"
#include "framework/ParamSpec.h"

using rux::ParamKind;
using rux::ParamSpec;

namespace {

ParamSpec make(ParamKind kind, float lo, float hi, float skew = 1.0f, bool logarithmic = false) {
    ParamSpec p = continuous(lo, hi);
    p.kind = kind;
    p.skew = skew;
    p.logarithmic = logarithmic;
    return p;
}

ParamSpec choice(std::vector<std::string> labels) {
    ParamSpec p;
    p.kind = ParamKind::Choice;
    p.choices = std::move(labels);
    return p;
}

struct MappingCase {
    const char* what;
    ParamSpec param;
    float normalized;
    float plain;
};

}  // namespace

TEST(ParamSpec, DefaultsOfARecord) {
    const ParamSpec p;
    EXPECT_EQ(p.kind, ParamKind::Continuous);
    EXPECT_EQ(p.minValue, 0.0f);
    EXPECT_EQ(p.maxValue, 1.0f);
    EXPECT_EQ(p.defaultValue, 0.0f);
    EXPECT_EQ(p.skew, 1.0f);
    EXPECT_FALSE(p.logarithmic);
    EXPECT_EQ(p.decimals, 2);
    EXPECT_TRUE(p.automatable);
    EXPECT_TRUE(p.choices.empty());
}

// toPlain, for every kind and curve.
TEST(ParamSpec, ToPlain) {
    const ParamSpec four = choice({"A", "B", "C", "D"});
    const MappingCase cases[] = {
        {"linear middle", make(ParamKind::Continuous, 0, 100), 0.5f, 50.0f},
        {"linear clamps above", make(ParamKind::Continuous, 0, 100), 1.7f, 100.0f},
        {"linear clamps below", make(ParamKind::Continuous, 0, 100), -3.0f, 0.0f},
        {"reversed bounds", make(ParamKind::Continuous, 10, -10), 0.25f, 5.0f},
        {"degenerate range", make(ParamKind::Continuous, 3, 3), 0.8f, 3.0f},
        {"skew 2", make(ParamKind::Continuous, 0, 1, 2.0f), 0.25f, 0.5f},
        {"log 1..100", make(ParamKind::Continuous, 1, 100, 1.0f, true), 0.5f, 10.0f},
        {"log with zero bound is linear", make(ParamKind::Continuous, 0, 100, 1.0f, true), 0.5f, 50.0f},
        {"log with negative bound is linear", make(ParamKind::Continuous, -100, 100, 1.0f, true), 0.75f,
         50.0f},
        {"integer half rounds away from zero", make(ParamKind::Integer, 0, 10), 0.25f, 3.0f},
        {"integer negative half", make(ParamKind::Integer, -10, 0), 0.75f, -3.0f},
        {"toggle at one half is on", make(ParamKind::Toggle, 0, 1), 0.5f, 1.0f},
        {"toggle below one half", make(ParamKind::Toggle, 0, 1), 0.49f, 0.0f},
        {"choice 1.5 rounds up", four, 0.5f, 2.0f},
        {"choice top", four, 1.0f, 3.0f},
        {"choice with one label", choice({"only"}), 1.0f, 0.0f},
        {"choice without labels", choice({}), 0.7f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.param.toPlain(c.normalized), c.plain, 1e-5f) << c.what;
    }
}

// toNormalized, including plain values outside the range.
TEST(ParamSpec, ToNormalized) {
    const ParamSpec four = choice({"A", "B", "C", "D"});
    const MappingCase cases[] = {
        {"linear middle", make(ParamKind::Continuous, 0, 100), 0.5f, 50.0f},
        {"linear above range", make(ParamKind::Continuous, 0, 100), 1.0f, 120.0f},
        {"linear below range", make(ParamKind::Continuous, 0, 100), 0.0f, -5.0f},
        {"reversed bounds", make(ParamKind::Continuous, 10, -10), 0.25f, 5.0f},
        {"reversed bounds outside", make(ParamKind::Continuous, 10, -10), 1.0f, -50.0f},
        {"degenerate range", make(ParamKind::Continuous, 3, 3), 0.0f, 3.0f},
        {"skew 2", make(ParamKind::Continuous, 0, 1, 2.0f), 0.25f, 0.5f},
        {"log 1..100", make(ParamKind::Continuous, 1, 100, 1.0f, true), 0.5f, 10.0f},
        {"log with zero bound is linear", make(ParamKind::Continuous, 0, 100, 1.0f, true), 0.5f, 50.0f},
        {"integer is not rounded first", make(ParamKind::Integer, 0, 10), 0.24f, 2.4f},
        {"integer degenerate", make(ParamKind::Integer, 5, 5), 0.0f, 9.0f},
        {"toggle threshold", make(ParamKind::Toggle, 0, 1), 1.0f, 0.5f},
        {"toggle below", make(ParamKind::Toggle, 0, 1), 0.0f, 0.49f},
        {"choice top", four, 1.0f, 3.0f},
        {"choice not rounded", four, 0.5f, 1.5f},
        {"choice clamps", four, 1.0f, 7.0f},
        {"choice with one label", choice({"only"}), 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.param.toNormalized(c.plain), c.normalized, 1e-6f) << c.what;
    }
}

TEST(ParamSpec, ContinuousRoundTripsWithinFloatRounding) {
    const ParamSpec curves[] = {make(ParamKind::Continuous, -12, 6), make(ParamKind::Continuous, 0, 1, 3.0f),
                                make(ParamKind::Continuous, 20, 20000, 1.0f, true)};
    for (const auto& p : curves) {
        for (float n = 0.0f; n <= 1.0f; n += 0.0625f) {
            EXPECT_NEAR(p.toNormalized(p.toPlain(n)), n, 2e-6f);
        }
    }
    // The float nearest to 2/3 maps back to a few ten-millionths of 0 dB.
    const ParamSpec volume = make(ParamKind::Continuous, -12, 6);
    EXPECT_EQ(volume.toNormalized(0.0f), 2.0f / 3.0f);
    EXPECT_NEAR(volume.toPlain(volume.toNormalized(0.0f)), 0.0f, 1e-6f);
}

TEST(ParamSpec, FormatValue) {
    ParamSpec oneDecimal = make(ParamKind::Continuous, -12, 6);
    oneDecimal.decimals = 1;
    ParamSpec whole = make(ParamKind::Continuous, 0, 100);
    whole.decimals = 0;
    const ParamSpec four = choice({"Low", "Mid", "High", "Max"});
    struct {
        const char* what;
        const ParamSpec& param;
        float plain;
        const char* text;
    } const cases[] = {
        {"one decimal", oneDecimal, -3.45f, "-3.5"},
        {"zero", oneDecimal, 0.0f, "0.0"},
        {"negative zero", oneDecimal, -0.0f, "0.0"},
        {"rounds to negative zero", oneDecimal, -0.04f, "0.0"},
        {"stays negative", oneDecimal, -0.06f, "-0.1"},
        {"whole number", whole, 50.0f, "50"},
        {"whole rounds to negative zero", whole, -0.4f, "0"},
        {"whole negative", whole, -0.6f, "-1"},
        {"integer half away from zero", make(ParamKind::Integer, 0, 10), 2.5f, "3"},
        {"integer negative half", make(ParamKind::Integer, -10, 10), -2.5f, "-3"},
        {"toggle on", make(ParamKind::Toggle, 0, 1), 0.5f, "On"},
        {"toggle off", make(ParamKind::Toggle, 0, 1), 0.49f, "Off"},
        {"choice", four, 2.0f, "High"},
        {"choice rounds", four, 0.5f, "Mid"},
        {"choice clamps high", four, 9.0f, "Max"},
        {"choice clamps low", four, -4.0f, "Low"},
        {"choice without labels", choice({}), 0.0f, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.param.formatValue(c.plain), c.text) << c.what;
    }
    ParamSpec many = whole;
    many.decimals = 80;  // the text is cut at 63 characters
    EXPECT_EQ(many.formatValue(1.0f).size(), 63u);
}
