// The bypass switch (lv2:enabled): off, the input comes back bit for bit once
// a short crossfade has passed; on again, the processed signal returns the
// same way, and the crossfades move from one signal to the other gradually.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "Lv2Render.h"
#include "effect/Definition.h"
#include "tests/common/SameAudio.h"

namespace {

using lv2test::Stereo;
using sameaudio::sameBits;

constexpr double kSampleRate = 48000.0;
constexpr size_t kFrames = 24000;
constexpr size_t kOffAt = 6000;
constexpr size_t kOnAt = 14000;
const size_t kFadeFrames =
    static_cast<size_t>(kSampleRate * vornout::kParamTable[vornout::kBypassRow].glideSeconds + 0.5);

struct Case {
    size_t blockSize;
    bool inPlace;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "blocks of " << c.blockSize << (c.inPlace ? ", in place" : ", separate buffers");
}

class Lv2BypassTest : public ::testing::TestWithParam<Case> {
protected:
    // The test signal at Vorn 100, with the switch set before each block.
    Stereo render(const std::function<float(size_t)>& enabledAt) {
        lv2test::Lv2Plugin plugin(VORNOUT_LV2_BUNDLE);
        plugin.prepare(kSampleRate, static_cast<int32_t>(GetParam().blockSize));
        lv2test::control(plugin, "vorn") = 100.0f;
        lv2test::control(plugin, "enabled") = enabledAt(0);
        plugin.start();
        return lv2test::render(plugin, in_, GetParam().blockSize, GetParam().inPlace,
                               [&](size_t first) { lv2test::control(plugin, "enabled") = enabledAt(first); });
    }

    // The frame at which a switch made before the block holding `frame` has
    // faded completely.
    size_t settledAfter(size_t frame) const {
        const size_t block = GetParam().blockSize;
        return (frame + block - 1) / block * block + kFadeFrames;
    }

    const Stereo in_ = lv2test::testSignal(kFrames, kSampleRate);
};

TEST_P(Lv2BypassTest, BypassedFromTheStartGivesTheInput) {
    EXPECT_TRUE(sameBits(render([](size_t) { return 0.0f; }), in_));
}

TEST_P(Lv2BypassTest, SwitchingOffAndOnFadesBetweenInputAndProcessed) {
    const Stereo processed = render([](size_t) { return 1.0f; });
    const Stereo out = render([](size_t first) { return first >= kOffAt && first < kOnAt ? 0.0f : 1.0f; });
    ASSERT_FALSE(sameBits(processed, in_));

    const auto slice = [](const Stereo& s, size_t from, size_t to) {
        return Stereo{{s.left.begin() + from, s.left.begin() + to},
                      {s.right.begin() + from, s.right.begin() + to}};
    };
    const size_t offSettled = settledAfter(kOffAt), onSettled = settledAfter(kOnAt);
    EXPECT_TRUE(sameBits(slice(out, 0, kOffAt), slice(processed, 0, kOffAt)));
    EXPECT_TRUE(sameBits(slice(out, offSettled, kOnAt), slice(in_, offSettled, kOnAt)));
    EXPECT_TRUE(sameBits(slice(out, onSettled, kFrames), slice(processed, onSettled, kFrames)));

    // In the fades each output sample lies between the two signals, at a
    // weight that moves by no more than one fade step per frame: no jump.
    for (const auto& [from, to] : {std::pair{kOffAt, offSettled}, std::pair{kOnAt, onSettled}}) {
        double lastWeight = from == kOffAt ? 1.0 : 0.0;
        size_t lastFrame = from - 1;
        for (size_t i = from; i < to; ++i) {
            const double gap = static_cast<double>(processed.left[i]) - in_.left[i];
            if (std::fabs(gap) < 0.01) continue;  // the weight is too imprecise to read here
            const double weight = (out.left[i] - static_cast<double>(in_.left[i])) / gap;
            EXPECT_GE(weight, -1e-4) << "frame " << i;
            EXPECT_LE(weight, 1.0 + 1e-4) << "frame " << i;
            EXPECT_LE(std::fabs(weight - lastWeight), static_cast<double>(i - lastFrame) / kFadeFrames + 1e-3)
                << "frame " << i;
            lastWeight = weight;
            lastFrame = i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, Lv2BypassTest,
                         ::testing::Values(Case{1, false}, Case{64, false}, Case{64, true}, Case{1000, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Block" + std::to_string(info.param.blockSize) +
                                    (info.param.inPlace ? "_InPlace" : "_Separate");
                         });

}  // namespace
