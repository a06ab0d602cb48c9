// No parameter of the table is silently ignored: through every edition, the
// loud test signal with one parameter at its minimum sounds different from
// the same with it at its maximum, the others at their defaults. A row that
// the chain never reads, or an edition that never passes it on, fails here.
#include <string>

#include "Audio.h"
#include "EditionTest.h"

namespace formats {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr size_t kFrames = static_cast<size_t>(kSampleRate / 4);

class EveryParameter : public EditionTest {
protected:
    // The test signal through a fresh instance given `plain` for `param`
    // before switching on.
    Stereo rendered(int param, double plain) const {
        const auto edition = open();
        edition->set(param, plain);
        activate(*edition, kSampleRate, kBlock);
        const Stereo out = render(*edition, testSignal(kFrames, kSampleRate), kBlock);
        edition->plugin().stop();
        return out;
    }
};

TEST_P(EveryParameter, ChangesTheSoundFromItsMinimumToItsMaximum) {
    for (int param = 0; param < vornout::kNumParams; ++param) {
        const vornout::ParamRow& row = vornout::kParamTable[param];
        EXPECT_FALSE(sameBits(rendered(param, row.minValue), rendered(param, row.maxValue)))
            << row.name << " (\"" << row.id << "\") at " << row.minValue << " " << row.unit << " and at "
            << row.maxValue << " " << row.unit << " gives the same audio through the " << name()
            << " edition: nothing between the table and the sound reads it";
    }
}

VORNOUT_FOR_EACH_EDITION(EveryParameter);

}  // namespace
}  // namespace formats
