// Values that are not numbers, infinite or beyond the range, sent through
// each format's parameter path while processing (VST 2 setParameter, an LV2
// or LADSPA control port, a CLAP event in the process call, a VST 3
// parameter change) and before switching on (the same, but CLAP's
// params.flush and a VST 3 controller, whose value the host passes on):
// the sound stays finite and the parameter settles where the format's rule
// puts it. NaN is no value anywhere (the last good one stays); infinity is
// no value on an LV2 or LADSPA control port and the end of the range
// elsewhere; a value beyond the range is its end. Settling is judged by the
// sound (and the saved state, where the edition keeps one) against the same
// run given the settled value, or nothing, instead; and a settled value away
// from the default must be heard, so that a path that drops every value
// fails.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Audio.h"
#include "EditionTest.h"

namespace formats {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr size_t kBlocks = 40;
constexpr size_t kAtBlock = 10;  // where a value arrives while processing
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Settles { Unchanged, AtMinimum, AtMaximum };

struct Case {
    const char* what;
    double value;  // in the format's unit, unless beyond is not 0
    int beyond;    // 1: as far above the range as it is wide, -1: as far below
    Settles settles;
    Settles settlesOnAControlPort;  // where infinity is no value
};

const Case kCases[] = {
    {"NaN", kNaN, 0, Settles::Unchanged, Settles::Unchanged},
    {"+infinity", kInfinity, 0, Settles::AtMaximum, Settles::Unchanged},
    {"-infinity", -kInfinity, 0, Settles::AtMinimum, Settles::Unchanged},
    {"above the range", 0.0, 1, Settles::AtMaximum, Settles::AtMaximum},
    {"below the range", 0.0, -1, Settles::AtMinimum, Settles::AtMinimum},
};

class HostileValues : public EditionTest {
protected:
    // The case's value for the parameter, in the format's unit.
    static double valueOf(const Edition& edition, int param, const Case& c) {
        if (c.beyond == 0) return c.value;
        const vornout::ParamRow& row = vornout::kParamTable[param];
        const double top = edition.toFormat(param, row.maxValue);
        const double bottom = edition.toFormat(param, row.minValue);
        return c.beyond > 0 ? top + (top - bottom) : bottom - (top - bottom);
    }

    static std::optional<double> settledPlain(const Edition& edition, int param, const Case& c) {
        const vornout::ParamRow& row = vornout::kParamTable[param];
        switch (edition.ignoresInfinity() ? c.settlesOnAControlPort : c.settles) {
            case Settles::AtMinimum:
                return row.minValue;
            case Settles::AtMaximum:
                return row.maxValue;
            case Settles::Unchanged:
                break;
        }
        return std::nullopt;
    }

    struct Run {
        Stereo audio;
        std::vector<uint8_t> state;
    };

    // The test signal at the table's defaults, with `value` given for the
    // parameter (none: nothing) through the format's audio-thread path before
    // block kAtBlock, or through its control path before switching on.
    Run run(bool whileProcessing, int param, std::optional<double> value) const {
        const auto edition = open();
        if (!whileProcessing && value) edition->sendWhileOff(param, *value);
        activate(*edition, kSampleRate, kBlock);
        Run r;
        r.audio = render(*edition, testSignal(kBlocks * kBlock, kSampleRate), kBlock, [&](size_t block) {
            if (whileProcessing && value && block == kAtBlock) edition->send(param, *value);
        });
        edition->plugin().stop();
        if (edition->plugin().hasState()) r.state = edition->plugin().saveState();
        return r;
    }
};

TEST_P(HostileValues, SoundStaysFiniteAndTheParameterSettlesByTheFormatsRule) {
    const auto edition = open();
    for (const bool whileProcessing : {true, false}) {
        for (int param = 0; param < vornout::kNumParams; ++param) {
            const Run untouched = run(whileProcessing, param, std::nullopt);
            for (const Case& c : kCases) {
                const double value = valueOf(*edition, param, c);
                const std::optional<double> settled = settledPlain(*edition, param, c);
                const Run hostile = run(whileProcessing, param, value);
                const Run expected =
                    run(whileProcessing, param,
                        settled ? std::optional(edition->toFormat(param, *settled)) : std::nullopt);
                const std::string where = std::string(vornout::kParamTable[param].name) + " " + c.what +
                                          (whileProcessing ? " while processing" : " before switching on");
                EXPECT_TRUE(allFinite(hostile.audio)) << where;
                EXPECT_TRUE(sameBits(hostile.audio, expected.audio)) << where;
                EXPECT_EQ(hostile.state, expected.state) << where;
                if (settled && *settled != vornout::kParamTable[param].defaultValue)
                    EXPECT_FALSE(sameBits(expected.audio, untouched.audio)) << where << ": never taken";
            }
        }
    }
}

VORNOUT_FOR_EACH_EDITION(HostileValues);

}  // namespace
}  // namespace formats
