// The LV2 edition against the VST 2 library, each loaded as its hosts load
// it: the same input at the same values, moved at the same frame, gives the
// same audio to the last bit, whatever the block size, in place or not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

#include "Lv2Render.h"
#include "effect/Definition.h"
#include "tests/common/SameAudio.h"
#include "vsthost/Library.h"

namespace {

using lv2test::Stereo;
using sameaudio::sameBits;

constexpr double kSampleRate = 48000.0;
// Long enough for the smoothers to settle before the move and after it.
constexpr size_t kFrames = 19200;
constexpr size_t kMoveAt = kFrames / 2;
constexpr float kVolume = -4.5f;

// Vorn before and after the move: always a move, up or down.
float vornAfterMove(float vorn) {
    return vorn < 50.0f ? 90.0f : 20.0f;
}

std::string text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

Stereo renderVst2(const Stereo& in, size_t blockSize, bool inPlace, float vorn) {
    const int volumeIndex = vornout::paramIndex("vol"), vornIndex = vornout::paramIndex("vorn");
    vsthost::Library library(VORNOUT_PLUGIN);
    vsthost::Instance plugin = library.instantiate();
    plugin.setSampleRate(static_cast<float>(kSampleRate));
    plugin.setBlockSize(static_cast<int32_t>(blockSize));
    EXPECT_TRUE(plugin.setParameterText(volumeIndex, text(kVolume)));
    EXPECT_TRUE(plugin.setParameterText(vornIndex, text(vorn)));
    plugin.resume();
    Stereo source = in;
    Stereo out{std::vector<float>(in.frames()), std::vector<float>(in.frames())};
    if (inPlace) out = in;
    bool moved = false;
    for (size_t first = 0; first < in.frames(); first += blockSize) {
        const size_t frames = std::min(blockSize, in.frames() - first);
        if (!moved && first >= kMoveAt) {
            plugin.setParameterText(vornIndex, text(vornAfterMove(vorn)));
            moved = true;
        }
        Stereo& from = inPlace ? out : source;
        float* inputs[2] = {from.left.data() + first, from.right.data() + first};
        float* outputs[2] = {out.left.data() + first, out.right.data() + first};
        plugin.process(inputs, outputs, static_cast<int32_t>(frames));
    }
    plugin.suspend();
    return out;
}

Stereo renderLv2(const Stereo& in, size_t blockSize, bool inPlace, float vorn) {
    lv2test::Lv2Plugin plugin(VORNOUT_LV2_BUNDLE);
    plugin.prepare(kSampleRate, static_cast<int32_t>(blockSize));
    lv2test::control(plugin, "vol") = kVolume;
    lv2test::control(plugin, "vorn") = vorn;
    plugin.start();
    return lv2test::render(plugin, in, blockSize, inPlace, [&](size_t first) {
        if (first >= kMoveAt) lv2test::control(plugin, "vorn") = vornAfterMove(vorn);
    });
}

class Lv2RenderTest : public ::testing::TestWithParam<std::tuple<float, size_t, bool>> {};

TEST_P(Lv2RenderTest, SoundsLikeTheVst2Library) {
    const auto [vorn, blockSize, inPlace] = GetParam();
    const Stereo in = lv2test::testSignal(kFrames, kSampleRate);
    const Stereo lv2 = renderLv2(in, blockSize, inPlace, vorn);
    const Stereo vst2 = renderVst2(in, blockSize, inPlace, vorn);
    EXPECT_TRUE(sameBits(lv2, vst2));
    // Not two silent or untouched renders agreeing.
    EXPECT_FALSE(sameBits(lv2, in));
}

INSTANTIATE_TEST_SUITE_P(VornBlockAndPlace, Lv2RenderTest,
                         ::testing::Combine(::testing::Values(0.0f, 50.0f, 80.0f, 100.0f),
                                            ::testing::Values(size_t{1}, size_t{64}, size_t{1000},
                                                              size_t{4096}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Lv2RenderTest::ParamType>& info) {
                             return "Vorn" + std::to_string(static_cast<int>(std::get<0>(info.param))) +
                                    "_Block" + std::to_string(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "_InPlace" : "_Separate");
                         });

}  // namespace
