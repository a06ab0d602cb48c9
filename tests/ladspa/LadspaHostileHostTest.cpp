// Hosts that write controls that are no numbers or far beyond the range,
// run empty blocks, connect ports that do not exist, switch an instance off
// and on again, run two instances at different rates side by side, or ask
// for rates no edition takes: no crash, and the sound of a host that did
// nothing of the kind, or the nearest it can be.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "LadspaHost.h"
#include "framework/Plugin.h"
#include "tests/common/SameAudio.h"

namespace {

using ladspatest::Instance;
using ladspatest::kNoMove;
using ladspatest::Move;
using ladspatest::Stereo;
using ladspatest::Values;
using sameaudio::sameBits;
using vornout::kNumParams;
using vornout::kParamTable;

constexpr unsigned long kSampleRate = 48000;
constexpr int32_t kFrames = 9600;
constexpr size_t kBlock = 64;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Away from the defaults, so that values lost on the way show.
Values settings() {
    Values values{};
    for (int i = 0; i < kNumParams; ++i)
        values[i] = kParamTable[i].minValue + 0.7f * (kParamTable[i].maxValue - kParamTable[i].minValue);
    return values;
}

Values all(float value) {
    Values values{};
    values.fill(value);
    return values;
}

class LadspaHostileHost : public ::testing::Test {
protected:
    // The test signal through a fresh instance at `settings()`, with `move`
    // and `beforeBlock` on the way.
    Stereo render(const Move& move = kNoMove, const std::function<void(Instance&, size_t)>& beforeBlock = {},
                  unsigned long rate = kSampleRate) {
        Instance instance(rate);
        EXPECT_TRUE(instance.valid());
        instance.activate();
        instance.set(settings());
        return ladspatest::render(instance, in_, kBlock, false, move, [&](size_t first) {
            if (beforeBlock) beforeBlock(instance, first);
        });
    }

    const Stereo in_ = ladspatest::testSignal(kFrames);
};

TEST_F(LadspaHostileHost, ControlsThatAreNoNumbersKeepTheLastGoodValues) {
    const Stereo expected = render();
    for (const float bad : {kNaN, kInfinity, -kInfinity})
        EXPECT_TRUE(sameBits(render(Move{kFrames / 2, all(bad)}), expected)) << "controls at " << bad;
}

TEST_F(LadspaHostileHost, ControlsBeyondTheRangeAreItsEnds) {
    Values top{}, bottom{}, above{}, below{};
    for (int i = 0; i < kNumParams; ++i) {
        const float range = kParamTable[i].maxValue - kParamTable[i].minValue;
        top[i] = kParamTable[i].maxValue;
        bottom[i] = kParamTable[i].minValue;
        above[i] = top[i] + range;
        below[i] = bottom[i] - range;
    }
    const Stereo atTop = render(Move{kFrames / 2, top}), atBottom = render(Move{kFrames / 2, bottom});
    EXPECT_FALSE(sameBits(atTop, atBottom));
    EXPECT_TRUE(sameBits(render(Move{kFrames / 2, above}), atTop));
    EXPECT_TRUE(sameBits(render(Move{kFrames / 2, all(3e38f)}), atTop));
    EXPECT_TRUE(sameBits(render(Move{kFrames / 2, below}), atBottom));
    EXPECT_TRUE(sameBits(render(Move{kFrames / 2, all(-3e38f)}), atBottom));
}

// An empty block writes nothing and moves nothing on, not even the jump to
// the values set since activate, which the first block of frames makes.
TEST_F(LadspaHostileHost, EmptyBlocksTouchNothing) {
    Instance instance(kSampleRate);
    ASSERT_TRUE(instance.valid());
    instance.activate();
    float sentinel[2] = {7.0f, 7.0f}, input[2] = {0.5f, -0.5f};
    instance.connectAudio(&input[0], &input[1], &sentinel[0], &sentinel[1]);
    instance.run(0);
    EXPECT_EQ(sentinel[0], 7.0f);
    EXPECT_EQ(sentinel[1], 7.0f);

    const auto empty = [](Instance& i, size_t) { i.run(0); };
    const Move move{kFrames / 2, ladspatest::defaults()};
    EXPECT_TRUE(sameBits(render(move, empty), render(move)));
}

// Port numbers past the last are not the host's to connect; connecting them
// changes nothing.
TEST_F(LadspaHostileHost, PortsThatDoNotExistAreIgnored) {
    float stray[4096] = {};
    const auto strays = [&](Instance& i, size_t) {
        for (const unsigned long port : {ladspatest::kNumPorts, ladspatest::kNumPorts + 1, ULONG_MAX})
            i.connect(port, stray);
    };
    EXPECT_TRUE(sameBits(render(kNoMove, strays), render()));
}

// Switched off and on again, with other values set after activate, an
// instance sounds exactly as a fresh one (the VST 2 library's): filters start
// anew, and the sound at those values, with no glide from the last.
TEST_F(LadspaHostileHost, ReactivationSoundsAsAFreshInstance) {
    Instance instance(kSampleRate);
    ASSERT_TRUE(instance.valid());
    instance.activate();
    instance.set(settings());
    ladspatest::render(instance, in_, kBlock, false, Move{kFrames / 2, ladspatest::defaults()});
    instance.deactivate();
    instance.activate();
    instance.set(settings());
    EXPECT_TRUE(sameBits(ladspatest::render(instance, in_, kBlock, false, kNoMove),
                         ladspatest::renderVst2(in_, kSampleRate, kBlock, false, settings(), kNoMove)));
}

// Two instances at different rates, a block of each in turn, each sound as
// the VST 2 library does alone at its rate.
TEST_F(LadspaHostileHost, InstancesAtDifferentRatesRunSideBySide) {
    constexpr unsigned long kOtherRate = 96000;
    Instance other(kOtherRate);
    ASSERT_TRUE(other.valid());
    other.activate();
    other.set(settings());
    Stereo otherOut(kFrames);
    Stereo otherIn = in_;
    const Stereo out = render(kNoMove, [&](Instance&, size_t first) {
        const size_t frames = std::min(kBlock, static_cast<size_t>(kFrames) - first);
        other.connectAudio(otherIn.left.data() + first, otherIn.right.data() + first,
                           otherOut.left.data() + first, otherOut.right.data() + first);
        other.run(frames);
    });
    EXPECT_TRUE(sameBits(out, ladspatest::renderVst2(in_, kSampleRate, kBlock, false, settings(), kNoMove)));
    EXPECT_TRUE(
        sameBits(otherOut, ladspatest::renderVst2(in_, kOtherRate, kBlock, false, settings(), kNoMove)));
    EXPECT_FALSE(sameBits(out, otherOut));
}

// The rates the other editions refuse (rux::Plugin::setAudioSettings), and
// the ends of the range they take.
TEST_F(LadspaHostileHost, RatesNoEditionTakesAreRefused) {
    const auto lowest = static_cast<unsigned long>(rux::Plugin::kMinSampleRate);
    const auto highest = static_cast<unsigned long>(rux::Plugin::kMaxSampleRate);
    for (const unsigned long rate : {0ul, lowest - 1, highest + 1, ULONG_MAX})
        EXPECT_FALSE(Instance(rate).valid()) << "rate " << rate;
    for (const unsigned long rate : {lowest, highest}) {
        Instance instance(rate);
        ASSERT_TRUE(instance.valid()) << "rate " << rate;
        instance.activate();
        Stereo io = ladspatest::testSignal(256);
        instance.connectAudio(io.left.data(), io.right.data(), io.left.data(), io.right.data());
        instance.run(256);
        for (const float sample : io.left) ASSERT_TRUE(std::isfinite(sample)) << "rate " << rate;
    }
}

}  // namespace
