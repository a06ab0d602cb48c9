// The states Vorn Out 1.1.0 saved, each loaded through its own format's path
// (VST 2 effSetChunk; CLAP state load; VST 3 IComponent::setState, then the
// controller's setComponentState): exactly the values it held, the bypass
// switch off, and the sound of the same values set by hand and of 1.1.0's
// own render at them. The editions that keep no state skip, saying why.
#include <iomanip>
#include <string>

#include "EditionTest.h"
#include "Golden.h"
#include "pluginhost/ClapPlugin.h"
#include "pluginhost/Vst3Plugin.h"

namespace formats {
namespace {

constexpr int kVorn = vornout::paramIndex("vorn");
constexpr int32_t kBlock = 64;

class GoldenState : public EditionTest {
protected:
    void SetUp() override {
        if (const char* why = open()->whyNoState()) SKIP_NOT_IN_FORMAT(why);
    }
};

double clapPlain(pluginhost::ClapPlugin& clap, int index) {
    const clap_plugin_t& record = clap.plugin();
    const auto* params =
        static_cast<const clap_plugin_params_t*>(record.get_extension(&record, CLAP_EXT_PARAMS));
    clap_param_info_t info{};
    double value = -1.0;
    if (!params->get_info(&record, static_cast<uint32_t>(index), &info) ||
        !params->get_value(&record, info.id, &value))
        ADD_FAILURE() << "no value for parameter " << index;
    return value;
}

// To the bit, shown to the last digit that tells two floats apart.
void expectExactly(double actual, double expected, const char* what) {
    EXPECT_EQ(actual, expected) << what << ": " << std::setprecision(9) << actual << ", not " << expected;
}

int vst3Bypass(const pluginhost::Vst3Plugin& vst3) {
    for (int i = 0; i < vst3.numParameters(); ++i)
        if ((vst3.parameterFlags(i) & vst3::ParameterInfo::kIsBypass) != 0) return i;
    return -1;
}

// Each value in the unit the format carries it in, and as it shows it: the
// VST 2 library reports the normalised value alone, a CLAP plug-in the plain
// one, a VST 3 controller both.
TEST_P(GoldenState, LoadsTheValuesItWasSavedWith) {
    const auto edition = open();
    pluginhost::Plugin& plugin = edition->plugin();
    ASSERT_TRUE(plugin.loadState(golden::state(GetParam())));
    const auto byHand = open();
    golden::setByHand(*byHand, golden::typed(kVorn));
    auto* clap = dynamic_cast<pluginhost::ClapPlugin*>(&plugin);
    auto* vst3 = dynamic_cast<pluginhost::Vst3Plugin*>(&plugin);
    for (int param = 0; param < vornout::kNumParams; ++param) {
        SCOPED_TRACE(vornout::kParamTable[param].name);
        const int index = edition->indexOf(param);
        if (clap != nullptr) {
            expectExactly(clapPlain(*clap, index), golden::savedPlain(param), "plain");
        } else {
            expectExactly(plugin.normalizedValue(index), golden::savedNormalized(param), "normalised");
        }
        if (vst3 != nullptr) {
            vst3::IEditController* controller = vst3->controller();
            const vst3::ParamID id = vst3->parameterId(index);
            expectExactly(controller->vtbl->normalizedParamToPlain(
                              controller, id, controller->vtbl->getParamNormalized(controller, id)),
                          golden::savedPlain(param), "plain, from the controller");
        }
        EXPECT_EQ(plugin.parameterDisplay(index), byHand->plugin().parameterDisplay(index));
    }
    if (vst3 != nullptr) {
        const int bypass = vst3Bypass(*vst3);
        ASSERT_GE(bypass, 0) << "the VST 3 edition has no bypass parameter";
        EXPECT_EQ(vst3->normalizedValue(bypass), 0.0f) << "the controller's bypass";
    }
}

// The processor's values, and its bypass switch, are heard: a bypassed
// processor would play the input back.
TEST_P(GoldenState, SoundsAsTheSameValuesSetByHandAndAsItDidIn110) {
    const golden::Recording input = golden::input();
    const auto sound = [&input](Edition& edition) {
        activate(edition, input.sampleRate, kBlock);
        const Stereo out = render(edition, input.audio, kBlock);
        edition.plugin().stop();
        return out;
    };
    const auto loaded = open();
    ASSERT_TRUE(loaded->plugin().loadState(golden::state(GetParam())));
    const auto byHand = open();
    golden::setByHand(*byHand, golden::typed(kVorn));
    const Stereo fromState = sound(*loaded);
    EXPECT_TRUE(sameBits(fromState, sound(*byHand))) << "against the values set by hand";
    EXPECT_TRUE(sameBits(fromState, golden::render(golden::typed(kVorn)).audio)) << "against 1.1.0's render";
}

VORNOUT_FOR_EACH_EDITION(GoldenState);

// The VST 2 chunk keeps 1.1.0's layout: loaded and saved again, it is the
// same bytes.
TEST(GoldenVst2Chunk, SavesAgainAsTheSameBytes) {
    const auto edition = openEdition(Format::Vst2);
    const std::vector<uint8_t> saved = golden::state(Format::Vst2);
    ASSERT_TRUE(edition->plugin().loadState(saved));
    EXPECT_EQ(edition->plugin().saveState(), saved);
}

}  // namespace
}  // namespace formats
