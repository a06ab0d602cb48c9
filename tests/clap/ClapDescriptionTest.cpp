// What a host learns of the CLAP edition before it plays a note: identity,
// ports, latency and the parameters with their values and texts, all as the
// VST 2 edition presents them, and the bypass switch after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "ClapCalls.h"
#include "ClapRows.h"
#include "Vst2Edition.h"
#include "effect/Definition.h"

namespace claptest {
namespace {

TEST(ClapIdentity, OnePluginNamedAsTheVst2Edition) {
    const ClapPlugin instance(VORNOUT_CLAP_PLUGIN);
    const clap_plugin_entry_t& entry = instance.entry();
    EXPECT_TRUE(clap_version_is_compatible(entry.clap_version));
    EXPECT_EQ(entry.get_factory("clap.preset-discovery-factory"), nullptr);
    EXPECT_EQ(entry.get_factory(nullptr), nullptr);

    const clap_plugin_factory_t& factory = claptest::factory(instance);
    ASSERT_EQ(factory.get_plugin_count(&factory), 1u);
    EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);
    const clap_plugin_descriptor_t* d = factory.get_plugin_descriptor(&factory, 0);
    ASSERT_NE(d, nullptr);
    vsthost::Instance vst2 = vst2Plugin().instantiate();
    EXPECT_STREQ(d->id, kPluginId);
    EXPECT_EQ(d->name, vst2.effectName());
    EXPECT_EQ(d->vendor, vst2.vendorString());
    EXPECT_STREQ(d->version, "1.1.0");
    bool audioEffect = false;
    for (const char* const* f = d->features; *f != nullptr; ++f)
        audioEffect |= std::strcmp(*f, "audio-effect") == 0;
    EXPECT_TRUE(audioEffect);

    EXPECT_EQ(instance.plugin().desc, d);
    EXPECT_EQ(instance.plugin().get_extension(&instance.plugin(), "clap.gui"), nullptr);
}

TEST(ClapIdentity, FactoryRefusesOtherIdsAndIncompatibleHosts) {
    const ClapPlugin loaded(VORNOUT_CLAP_PLUGIN);
    const clap_plugin_factory_t& factory = claptest::factory(loaded);
    clap_host_t host{};
    host.clap_version = CLAP_VERSION;
    EXPECT_EQ(factory.create_plugin(&factory, &host, "com.tamberlyn.other"), nullptr);
    EXPECT_EQ(factory.create_plugin(&factory, &host, nullptr), nullptr);
    EXPECT_EQ(factory.create_plugin(&factory, nullptr, kPluginId), nullptr);
    host.clap_version = {0, 9, 0};
    EXPECT_EQ(factory.create_plugin(&factory, &host, kPluginId), nullptr);
}

TEST(ClapPorts, OneStereoPortEachWayPairedForInPlaceAndNoLatency) {
    ClapPlugin instance(VORNOUT_CLAP_PLUGIN);
    const auto* ports = extension<clap_plugin_audio_ports_t>(instance, CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    for (bool isInput : {true, false}) {
        ASSERT_EQ(ports->count(&instance.plugin(), isInput), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE(ports->get(&instance.plugin(), 0, isInput, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        EXPECT_EQ(info.flags, CLAP_AUDIO_PORT_IS_MAIN) << "32-bit only, and the main port";
        EXPECT_EQ(info.in_place_pair, info.id);
        EXPECT_NE(std::memchr(info.name, '\0', sizeof info.name), nullptr);
        EXPECT_FALSE(ports->get(&instance.plugin(), 1, isInput, &info));
    }
    const auto* latency = extension<clap_plugin_latency_t>(instance, CLAP_EXT_LATENCY);
    ASSERT_NE(latency, nullptr);
    instance.prepare(48000.0, 512);
    ASSERT_NO_THROW(instance.start());
    EXPECT_EQ(latency->get(&instance.plugin()), 0u);
}

// Hosts keep these ids in their projects: they are fixed forever. Each
// parameter is as its row says, the bypass switch flagged as the host's.
TEST(ClapParams, InfoMatchesTheParameterTableUnderFixedIds) {
    struct Fixed {
        const char* stateId;
        clap_id id;
    };
    const Fixed fixed[] = {{"vol", 0x9821809Au}, {"vorn", 0x5072990Au}, {"bypass", 0x5DCB1CADu}};
    const ClapPlugin instance(VORNOUT_CLAP_PLUGIN);
    const auto* params = extension<clap_plugin_params_t>(instance, CLAP_EXT_PARAMS);
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->count(&instance.plugin()), static_cast<uint32_t>(kClapParamCount));
    for (int index = 0; index < kClapParamCount; ++index) {
        const vornout::ParamRow& row = vornout::kParamTable[clapRowIndex(index)];
        const Fixed* pinned = std::find_if(std::begin(fixed), std::end(fixed), [&](const Fixed& f) {
            return std::strcmp(f.stateId, row.id) == 0;
        });
        ASSERT_NE(pinned, std::end(fixed)) << row.id << " has no fixed id here";
        clap_param_info_t info{};
        ASSERT_TRUE(params->get_info(&instance.plugin(), static_cast<uint32_t>(index), &info));
        EXPECT_EQ(info.id, pinned->id) << row.id;
        EXPECT_STREQ(info.name, row.name);
        EXPECT_EQ(info.min_value, row.minValue);
        EXPECT_EQ(info.max_value, row.maxValue);
        EXPECT_EQ(info.default_value, row.defaultValue);
        const clap_param_info_flags flags = (row.automatable ? CLAP_PARAM_IS_AUTOMATABLE : 0u) |
                                            (row.kind != vornout::kContinuous ? CLAP_PARAM_IS_STEPPED : 0u) |
                                            (row.role == vornout::kBypass ? CLAP_PARAM_IS_BYPASS : 0u);
        EXPECT_EQ(info.flags, flags) << row.id;
        // The stored value, mapped to 0..1 and back in single precision.
        EXPECT_NEAR(plainValue(instance, pinned->id), row.defaultValue, (row.maxValue - row.minValue) * 1e-6);
    }
    clap_param_info_t info{};
    EXPECT_FALSE(params->get_info(&instance.plugin(), kClapParamCount, &info));
    double value = 7.0;
    EXPECT_FALSE(params->get_value(&instance.plugin(), 12345, &value));
    EXPECT_EQ(value, 7.0);
}

// One text entered into both editions: both take it or both refuse it, and
// then hold the same value (their state bytes agree) and show the same text,
// the VST 2 display followed by its unit.
TEST(ClapParams, TextEntryAndValueTextsAsTheVst2Edition) {
    struct Entry {
        const char* stateId;
        const char* text;
        bool accepted;
    };
    const Entry entries[] = {
        {"vorn", "80", true},   {"vorn", "33,5", true}, {"vorn", "12.25 %", true}, {"vorn", "150", true},
        {"vorn", "-1e3", true}, {"vorn", " 7", true},   {"vol", "-3.5 dB", true},  {"vol", "-2,75", true},
        {"vol", "6", true},     {"vol", "-40", true},   {"vol", "0.05", true},     {"vorn", "abc", false},
        {"vorn", "", false},    {"vol", "dB", false},   {"vorn", "nan", false},
    };
    for (const Entry& e : entries) {
        const std::string what = std::string(e.stateId) + " \"" + e.text + "\"";
        vsthost::Instance vst2 = vst2Plugin().instantiate();
        ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
        const clap_id id = paramId(clap, vornout::kParamTable[vst2Index(e.stateId)].name);
        const int32_t index = vst2Index(e.stateId);

        double value = -1e300;
        const bool clapTook = textToValue(clap, id, e.text, &value);
        EXPECT_EQ(clapTook, e.accepted) << what;
        EXPECT_EQ(vst2.setParameterText(index, e.text), e.accepted) << what;
        if (!clapTook) continue;
        EventList events;
        events.paramValue(0, id, value);
        flush(clap, events);

        EXPECT_EQ(asVst2Chunk(clap.saveState()), vst2.getChunk()) << what;
        EXPECT_EQ(valueText(clap, id, plainValue(clap, id)),
                  vst2.parameterDisplay(index) + " " + vst2.parameterLabel(index))
            << what;
    }
}

TEST(ClapParams, TextsRefuseWhatTheyCannotShowAndStayInTheirBuffer) {
    const ClapPlugin instance(VORNOUT_CLAP_PLUGIN);
    const auto* params = extension<clap_plugin_params_t>(instance, CLAP_EXT_PARAMS);
    ASSERT_NE(params, nullptr);
    const clap_id vol = paramId(instance, "Volume");
    EXPECT_EQ(valueText(instance, vol, std::nan("")), "<refused>");
    EXPECT_EQ(valueText(instance, 12345, 1.0), "<refused>");
    EXPECT_EQ(valueText(instance, vol, 100.0), "6.0 dB") << "clamped to the range";
    EXPECT_EQ(valueText(instance, vol, -1e300), "-12.0 dB");
    double value = 0.0;
    EXPECT_FALSE(params->text_to_value(&instance.plugin(), vol, nullptr, &value));
    EXPECT_FALSE(params->text_to_value(&instance.plugin(), 12345, "1", &value));

    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_TRUE(params->value_to_text(&instance.plugin(), vol, -12.0, buffer, 4));
    EXPECT_STREQ(buffer, "-12");
    EXPECT_EQ(buffer[4], 'x');
    EXPECT_FALSE(params->value_to_text(&instance.plugin(), vol, 0.0, buffer, 0));
}

// The bypass switch shows and reads the texts of the VST 3 edition's: a
// value from 0.5 up is on, clamped to the range first.
TEST(ClapParams, TheBypassSwitchShowsAndReadsOnAndOff) {
    const ClapPlugin instance(VORNOUT_CLAP_PLUGIN);
    const clap_id bypass = paramId(instance, kBypassRow.name);
    struct Shown {
        double value;
        const char* text;
    };
    for (const Shown& s : {Shown{kBypassRow.minValue, "Off"}, Shown{kBypassRow.maxValue, "On"},
                           Shown{0.49, "Off"}, Shown{0.5, "On"}, Shown{-1e300, "Off"}, Shown{1e300, "On"}})
        EXPECT_EQ(valueText(instance, bypass, s.value), s.text) << s.value;
    EXPECT_EQ(valueText(instance, bypass, std::nan("")), "<refused>");

    struct Typed {
        const char* text;
        bool accepted;
        double value;
    };
    for (const Typed& t : {Typed{"On", true, kBypassRow.maxValue}, Typed{"Off", true, kBypassRow.minValue},
                           Typed{"on", false, 0}, Typed{"1", false, 0}, Typed{"", false, 0}}) {
        double value = -1.0;
        EXPECT_EQ(textToValue(instance, bypass, t.text, &value), t.accepted) << t.text;
        EXPECT_EQ(value, t.accepted ? t.value : -1.0) << t.text;
    }
    double value = -1.0;
    EXPECT_FALSE(textToValue(instance, bypass, nullptr, &value));
}

}  // namespace
}  // namespace claptest
