// Hosts that leave ports unconnected, pass empty blocks, write values that are
// not numbers or ask for impossible rates: no crash, nothing stored that is
// not a number, and silence or the last good value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Lv2Render.h"
#include "tests/common/SameAudio.h"

namespace {

using lv2test::connect;
using lv2test::control;
using lv2test::Lv2Plugin;
using lv2test::port;
using lv2test::Stereo;
using sameaudio::sameBits;

constexpr double kSampleRate = 48000.0;
constexpr size_t kFrames = 9600;
constexpr size_t kBlockSize = 64;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Lv2HostileHostTest : public ::testing::Test {
protected:
    // The test signal at Vorn 80 and Volume -3 dB, with `perturb` run before
    // every block.
    Stereo render(const std::function<void(Lv2Plugin&, size_t)>& perturb = {},
                  const Stereo* input = nullptr) {
        Lv2Plugin plugin(VORNOUT_LV2_BUNDLE);
        plugin.prepare(kSampleRate, static_cast<int32_t>(kBlockSize));
        control(plugin, "vorn") = 80.0f;
        control(plugin, "vol") = -3.0f;
        plugin.start();
        return lv2test::render(plugin, input != nullptr ? *input : in_, kBlockSize, false, [&](size_t first) {
            if (perturb) perturb(plugin, first);
        });
    }

    const Stereo in_ = lv2test::testSignal(kFrames, kSampleRate);
};

TEST_F(Lv2HostileHostTest, ControlValuesThatAreNotNumbersKeepTheLastGoodOnes) {
    const Stereo expected = render();
    for (const float bad : {kNaN, kInfinity, -kInfinity}) {
        const Stereo out = render([bad](Lv2Plugin& plugin, size_t first) {
            if (first < kFrames / 2) return;
            control(plugin, "vorn") = bad;
            control(plugin, "vol") = bad;
            control(plugin, "enabled") = bad;
        });
        EXPECT_TRUE(sameBits(out, expected)) << "control value " << bad;
    }
}

TEST_F(Lv2HostileHostTest, EmptyBlocksTouchNothing) {
    Lv2Plugin plugin(VORNOUT_LV2_BUNDLE);
    plugin.prepare(kSampleRate, static_cast<int32_t>(kBlockSize));
    float sentinel[2] = {7.0f, 7.0f};
    float input[2] = {0.5f, -0.5f};
    connect(plugin, port(plugin, "in_l"), &input[0]);
    connect(plugin, port(plugin, "in_r"), &input[1]);
    connect(plugin, port(plugin, "out_l"), &sentinel[0]);
    connect(plugin, port(plugin, "out_r"), &sentinel[1]);
    plugin.start();
    lilv_instance_run(plugin.instance(), 0);
    EXPECT_EQ(sentinel[0], 7.0f);
    EXPECT_EQ(sentinel[1], 7.0f);

    // Nor do they move the effect on: an empty block before every block
    // changes nothing in the sound.
    EXPECT_TRUE(sameBits(render([](Lv2Plugin& p, size_t) { lilv_instance_run(p.instance(), 0); }), render()));
}

TEST_F(Lv2HostileHostTest, UnconnectedControlsHoldTheirDefaults) {
    Lv2Plugin plugin(VORNOUT_LV2_BUNDLE);
    plugin.prepare(kSampleRate, static_cast<int32_t>(kBlockSize));
    for (const char* symbol : {"vol", "vorn", "enabled"}) connect(plugin, port(plugin, symbol), nullptr);
    plugin.start();
    const Stereo out = lv2test::render(plugin, in_, kBlockSize, false);

    Lv2Plugin defaults(VORNOUT_LV2_BUNDLE);
    defaults.prepare(kSampleRate, static_cast<int32_t>(kBlockSize));
    defaults.start();
    EXPECT_TRUE(sameBits(out, lv2test::render(defaults, in_, kBlockSize, false)));
}

// A missing input reads silence; a missing output goes nowhere while the
// other channel carries on.
TEST_F(Lv2HostileHostTest, UnconnectedAudioIsSilence) {
    struct Case {
        const char* name;
        bool inLeft, inRight, outLeft, outRight;
    };
    for (const Case& c :
         {Case{"no left input", false, true, true, true}, Case{"no inputs", false, false, true, true},
          Case{"no right output", true, true, true, false}, Case{"nothing", false, false, false, false}}) {
        Stereo silenced = in_;
        if (!c.inLeft) std::fill(silenced.left.begin(), silenced.left.end(), 0.0f);
        if (!c.inRight) std::fill(silenced.right.begin(), silenced.right.end(), 0.0f);
        const Stereo expected = render({}, &silenced);
        const Stereo out = render([&](Lv2Plugin& plugin, size_t) {
            if (!c.inLeft) connect(plugin, port(plugin, "in_l"), nullptr);
            if (!c.inRight) connect(plugin, port(plugin, "in_r"), nullptr);
            if (!c.outLeft) connect(plugin, port(plugin, "out_l"), nullptr);
            if (!c.outRight) connect(plugin, port(plugin, "out_r"), nullptr);
        });
        Stereo compared = out, reference = expected;
        if (!c.outLeft) compared.left = reference.left = {};
        if (!c.outRight) compared.right = reference.right = {};
        EXPECT_TRUE(sameBits(compared, reference)) << c.name;
    }
}

TEST_F(Lv2HostileHostTest, ImpossibleSampleRatesAreRefused) {
    const Lv2Plugin plugin(VORNOUT_LV2_BUNDLE);
    for (const double rate :
         {0.0, -48000.0, static_cast<double>(kNaN), static_cast<double>(kInfinity), 1e12}) {
        LilvInstance* instance = lilv_plugin_instantiate(plugin.lilvPlugin(), rate, nullptr);
        EXPECT_EQ(instance, nullptr) << "rate " << rate;
        if (instance != nullptr) lilv_instance_free(instance);
    }
}

}  // namespace
