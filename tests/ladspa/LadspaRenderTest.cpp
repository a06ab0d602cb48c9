// The LADSPA edition against the VST 2 library, each driven as its hosts
// drive it: the values a LADSPA host writes after activate and before the
// first block are where the sound starts, as a fresh VST 2 instance set up
// before it is switched on starts there, and a move halfway glides in both;
// the same audio to the last bit, whatever the block length, in place or not.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "LadspaHost.h"
#include "tests/common/SameAudio.h"

namespace {

using ladspatest::Move;
using ladspatest::Stereo;
using ladspatest::Values;
using sameaudio::sameBits;
using vornout::kNumParams;
using vornout::kParamTable;

constexpr unsigned long kSampleRate = 48000;
// Long enough for the glides to settle before the move and after it.
constexpr int32_t kFrames = 19200;

// Every parameter `fraction` of the way up its range.
Values at(float fraction) {
    Values values{};
    for (int i = 0; i < kNumParams; ++i)
        values[i] = kParamTable[i].minValue + fraction * (kParamTable[i].maxValue - kParamTable[i].minValue);
    return values;
}

struct Start {
    const char* name;
    Values values;
};

const Start kStarts[] = {{"Defaults", ladspatest::defaults()},
                         {"Minimum", at(0.0f)},
                         {"Low", at(0.3f)},
                         {"High", at(0.8f)},
                         {"Maximum", at(1.0f)}};

// Always a move, up or down, of every parameter.
Move moveFrom(const Values& start) {
    Move move{kFrames / 2, {}};
    const Values low = at(0.2f), middle = at(0.5f), high = at(0.9f);
    for (int i = 0; i < kNumParams; ++i) move.values[i] = start[i] < middle[i] ? high[i] : low[i];
    return move;
}

class LadspaRender : public ::testing::TestWithParam<std::tuple<Start, size_t, bool>> {};

TEST_P(LadspaRender, SoundsLikeTheVst2Library) {
    const auto& [start, blockSize, inPlace] = GetParam();
    const Stereo in = ladspatest::testSignal(kFrames);
    const Move move = moveFrom(start.values);

    ladspatest::Instance ladspa(kSampleRate);
    ASSERT_TRUE(ladspa.valid());
    ladspa.activate();
    ladspa.set(start.values);
    const Stereo out = ladspatest::render(ladspa, in, blockSize, inPlace, move);

    EXPECT_TRUE(
        sameBits(out, ladspatest::renderVst2(in, kSampleRate, blockSize, inPlace, start.values, move)));
    // Not two untouched renders agreeing.
    EXPECT_FALSE(sameBits(out, in));
}

INSTANTIATE_TEST_SUITE_P(StartBlockAndPlace, LadspaRender,
                         ::testing::Combine(::testing::ValuesIn(kStarts),
                                            ::testing::Values(size_t{1}, size_t{64}, size_t{1000},
                                                              size_t{4096}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<LadspaRender::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_Block" +
                                    std::to_string(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "_InPlace" : "_Separate");
                         });

}  // namespace
