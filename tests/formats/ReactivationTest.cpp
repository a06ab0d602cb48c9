// Switched off and on again, at another sample rate or the same, an edition
// sounds exactly as a fresh instance switched on at that rate, and as the
// VST 2 library does at it: filters, smoothing and state all start anew, at
// the rate given. (An LV2 or LADSPA instance has its rate for life: the host
// deactivates it, frees it and instantiates anew for another, keeping the
// values it set.)
#include "Audio.h"
#include "EditionTest.h"

namespace formats {
namespace {

constexpr int32_t kBlock = 256;
constexpr double kSeconds = 0.25;

class Reactivation : public EditionTest {
protected:
    // Values away from the defaults, so that a setting lost on the way shows.
    static void setUp(Edition& edition) {
        for (int param = 0; param < vornout::kNumParams; ++param) {
            const vornout::ParamRow& row = vornout::kParamTable[param];
            edition.set(param, row.minValue + 0.8 * (row.maxValue - row.minValue));
        }
    }

    void expectFreshAfterRunningAt(double firstRate, double secondRate) {
        const auto used = open();
        setUp(*used);
        activate(*used, firstRate, kBlock);
        render(*used, testSignal(static_cast<size_t>(firstRate * kSeconds), firstRate), kBlock);
        used->plugin().stop();
        // At the same rate a host switches on again without new settings
        // (an LV2 or LADSPA host keeps its instance).
        if (secondRate != firstRate) used->plugin().prepare(secondRate, kBlock);
        used->plugin().start();
        const Stereo in = testSignal(static_cast<size_t>(secondRate * kSeconds), secondRate);
        const Stereo again = render(*used, in, kBlock);

        const auto fresh = open();
        setUp(*fresh);
        activate(*fresh, secondRate, kBlock);
        EXPECT_TRUE(sameBits(again, render(*fresh, in, kBlock)));

        const auto vst2 = openEdition(Format::Vst2);
        setUp(*vst2);
        activate(*vst2, secondRate, kBlock);
        EXPECT_TRUE(sameBits(again, render(*vst2, in, kBlock))) << "against the VST 2 library";
    }
};

TEST_P(Reactivation, AtAnotherRateSoundsAsAFreshInstance) {
    expectFreshAfterRunningAt(48000.0, 96000.0);
}

TEST_P(Reactivation, AtTheSameRateSoundsAsAFreshInstance) {
    expectFreshAfterRunningAt(48000.0, 48000.0);
}

VORNOUT_FOR_EACH_EDITION(Reactivation);

}  // namespace
}  // namespace formats
