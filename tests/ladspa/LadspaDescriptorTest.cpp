// What a LADSPA host reads of the built library before it runs anything: the
// one descriptor, its identity, properties and routines, and its ports
// against the parameter table, the defaults computed from the hints as a
// host computes them. Then the description of one control port
// (ladspa/ControlPort.h) for rows of every kind, which the table has too few
// of to show.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "LadspaHost.h"
#include "effect/Identity.h"
#include "ladspa/ControlPort.h"

namespace {

using ladspatest::descriptor;
using ladspatest::hostDefault;
using ladspatest::kFirstControl;
using ladspatest::kNumPorts;
using rux::ParamKind;
using vornout::kNumParams;
using vornout::kParamTable;
using vornout::ParamRow;

constexpr unsigned long kSampleRate = 48000;

// The name hosts show: LADSPA has no unit field, so the unit is in it.
std::string nameWithUnit(const ParamRow& row) {
    const std::string unit = row.unit;
    return unit.empty() ? row.name : std::string(row.name) + " (" + unit + ")";
}

// The hint bits that say what kind of control a row is.
void expectKindAndRange(const LADSPA_PortRangeHint& hint, const ParamRow& row) {
    const LADSPA_PortRangeHintDescriptor d = hint.HintDescriptor;
    EXPECT_FALSE(LADSPA_IS_HINT_SAMPLE_RATE(d));
    EXPECT_FALSE(LADSPA_IS_HINT_LOGARITHMIC(d));
    EXPECT_EQ(LADSPA_IS_HINT_INTEGER(d) != 0, row.kind == ParamKind::Integer);
    if (row.kind == ParamKind::Toggle) {
        // ladspa.h allows a toggle nothing beside its default.
        EXPECT_EQ(d & ~LADSPA_HINT_DEFAULT_MASK, LADSPA_HINT_TOGGLED);
    } else {
        EXPECT_TRUE(LADSPA_IS_HINT_BOUNDED_BELOW(d));
        EXPECT_TRUE(LADSPA_IS_HINT_BOUNDED_ABOVE(d));
        EXPECT_EQ(hint.LowerBound, row.minValue);
        EXPECT_EQ(hint.UpperBound, row.maxValue);
    }
    EXPECT_TRUE(LADSPA_IS_HINT_HAS_DEFAULT(d));
    EXPECT_EQ(hostDefault(hint, kSampleRate), row.defaultValue);
}

TEST(LadspaDescriptor, IsOneHardRealTimePluginThatRunsInPlace) {
    ASSERT_EQ(ladspatest::entry()(1), nullptr);
    ASSERT_EQ(ladspatest::entry()(1000), nullptr);
    const LADSPA_Descriptor& d = descriptor();
    EXPECT_EQ(d.UniqueID, vornout::kLadspaUniqueId);
    EXPECT_LT(d.UniqueID, 0x1000000u);
    EXPECT_STREQ(d.Label, vornout::kLadspaLabel);
    for (const char* c = d.Label; *c != '\0'; ++c) EXPECT_FALSE(std::isspace(static_cast<unsigned char>(*c)));
    EXPECT_STREQ(d.Name, vornout::kName);
    EXPECT_STREQ(d.Maker, vornout::kVendor);
    EXPECT_STREQ(d.Copyright, "None");
    EXPECT_TRUE(LADSPA_IS_HARD_RT_CAPABLE(d.Properties));
    EXPECT_FALSE(LADSPA_IS_INPLACE_BROKEN(d.Properties));
    EXPECT_NE(d.instantiate, nullptr);
    EXPECT_NE(d.connect_port, nullptr);
    EXPECT_NE(d.activate, nullptr);
    EXPECT_NE(d.run, nullptr);
    EXPECT_NE(d.deactivate, nullptr);
    EXPECT_NE(d.cleanup, nullptr);
    // Output is replaced, never added to.
    EXPECT_EQ(d.run_adding, nullptr);
    EXPECT_EQ(d.set_run_adding_gain, nullptr);
}

TEST(LadspaDescriptor, HasStereoAudioThenAControlPerParameterInTableOrder) {
    const LADSPA_Descriptor& d = descriptor();
    ASSERT_EQ(d.PortCount, kNumPorts);
    const struct {
        unsigned long port;
        LADSPA_PortDescriptor descriptor;
        const char* name;
    } audio[] = {
        {ladspatest::kInLeft, LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO, "Left In"},
        {ladspatest::kInRight, LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO, "Right In"},
        {ladspatest::kOutLeft, LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO, "Left Out"},
        {ladspatest::kOutRight, LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO, "Right Out"},
    };
    for (const auto& a : audio) {
        EXPECT_EQ(d.PortDescriptors[a.port], a.descriptor) << a.name;
        EXPECT_STREQ(d.PortNames[a.port], a.name);
    }
    for (int i = 0; i < kNumParams; ++i) {
        const unsigned long port = kFirstControl + static_cast<unsigned long>(i);
        SCOPED_TRACE(kParamTable[i].id);
        EXPECT_EQ(d.PortDescriptors[port], LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL);
        EXPECT_EQ(d.PortNames[port], nameWithUnit(kParamTable[i]));
        expectKindAndRange(d.PortRangeHints[port], kParamTable[i]);
    }
}

constexpr rux::ParamRole kEffect = rux::ParamRole::Effect;

// clang-format off
// Every default a port can state, and the kinds of row.
constexpr ParamRow kRows[] = {
    // id       port name        unit   kind                   min     max       default  skew dec. autom. role glide chain
    {"steps",   0,   "Steps",    "",    ParamKind::Integer,     0.0f,     8.0f,     2.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
    {"on",      0,   "On",       "",    ParamKind::Toggle,      0.0f,     1.0f,     1.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
    {"off",     0,   "Off",      "",    ParamKind::Toggle,      0.0f,     1.0f,     0.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
    {"freq",    0,   "Frequency", "Hz", ParamKind::Continuous, 20.0f, 20000.0f,   440.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
    {"gain",    0,   "Gain",     "dB",  ParamKind::Continuous, -24.0f,   24.0f,     0.0f, 1.0f, 1, true, kEffect, 0.0, nullptr},
    {"mix",     0,   "Mix",      "%",   ParamKind::Continuous,  0.0f,   100.0f,   100.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
    {"ratio",   0,   "Ratio",    "",    ParamKind::Continuous,  1.0f,    20.0f,     1.0f, 1.0f, 1, true, kEffect, 0.0, nullptr},
    {"hold",    0,   "Hold",     "s",   ParamKind::Continuous,  0.0f,    10.0f,     7.5f, 1.0f, 2, true, kEffect, 0.0, nullptr},
    {"depth",   0,   "Depth",    "",    ParamKind::Continuous,  0.5f,     2.0f,     1.0f, 1.0f, 2, true, kEffect, 0.0, nullptr},
    {"width",   0,   "Width",    "%",   ParamKind::Continuous, 50.0f,   300.0f,   100.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
};

// Rows LADSPA cannot describe: a default it has no word for, values beside
// the kind, and a list of choices.
constexpr ParamRow kUndescribable[] = {
    {"ratio",   0,   "Ratio",    "",    ParamKind::Continuous,  1.0f,    20.0f,     4.0f, 1.0f, 1, true, kEffect, 0.0, nullptr},
    {"steps",   0,   "Steps",    "",    ParamKind::Integer,     0.0f,     8.5f,     0.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
    {"on",      0,   "On",       "",    ParamKind::Toggle,      0.0f,     2.0f,     1.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
    {"mode",    0,   "Mode",     "",    ParamKind::Choice,      0.0f,     2.0f,     0.0f, 1.0f, 0, true, kEffect, 0.0, nullptr},
};
// clang-format on

TEST(LadspaControlPort, DescribesARowOfEveryKindWithItsDefault) {
    for (const ParamRow& row : kRows) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(rux::ladspa::describable(row));
        expectKindAndRange(rux::ladspa::rangeHintOf(row), row);
        char name[64] = {};
        ASSERT_LT(rux::ladspa::portNameLength(row), sizeof name);
        rux::ladspa::writePortName(row, name);
        EXPECT_EQ(name, nameWithUnit(row));
        EXPECT_EQ(rux::ladspa::portNameLength(row), nameWithUnit(row).size());
    }
}

TEST(LadspaControlPort, RefusesWhatItCannotDescribe) {
    for (const ParamRow& row : kUndescribable) EXPECT_FALSE(rux::ladspa::describable(row)) << row.id;
}

}  // namespace
