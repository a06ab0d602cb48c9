// Hosts that leave ports unconnected, pass empty blocks, write values that are
// not numbers or ask for impossible rates: no crash, nothing stored that is
// not a number, and silence or the last good value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Lv2Host.h"
#include "SameAudio.h"

namespace {

using lv2test::Stereo;

constexpr double kSampleRate = 48000.0;
constexpr size_t kFrames = 9600;
constexpr size_t kBlockSize = 64;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Lv2HostileHostTest : public ::testing::Test {
protected:
    // The test signal at Vorn 80 and Volume -3 dB, with `perturb` run before
    // every block.
    Stereo render(const std::function<void(lv2test::Host&, size_t)>& perturb = {},
                  const Stereo* input = nullptr) {
        lv2test::Host host(bundle_, kSampleRate, static_cast<int32_t>(kBlockSize));
        host.control("vorn") = 80.0f;
        host.control("vol") = -3.0f;
        host.activate();
        return host.render(input != nullptr ? *input : in_, kBlockSize, false, [&](size_t first) {
            if (perturb) perturb(host, first);
        });
    }

    lv2test::Bundle bundle_;
    const Stereo in_ = lv2test::testSignal(kFrames, kSampleRate);
};

TEST_F(Lv2HostileHostTest, ControlValuesThatAreNotNumbersKeepTheLastGoodOnes) {
    const Stereo expected = render();
    for (const float bad : {kNaN, kInfinity, -kInfinity}) {
        const Stereo out = render([bad](lv2test::Host& host, size_t first) {
            if (first < kFrames / 2) return;
            host.control("vorn") = bad;
            host.control("vol") = bad;
            host.control("enabled") = bad;
        });
        EXPECT_TRUE(lv2test::sameBits(out, expected)) << "control value " << bad;
    }
}

TEST_F(Lv2HostileHostTest, EmptyBlocksTouchNothing) {
    lv2test::Host host(bundle_, kSampleRate, static_cast<int32_t>(kBlockSize));
    float sentinel[2] = {7.0f, 7.0f};
    float input[2] = {0.5f, -0.5f};
    host.connect(bundle_.port("in_l"), &input[0]);
    host.connect(bundle_.port("in_r"), &input[1]);
    host.connect(bundle_.port("out_l"), &sentinel[0]);
    host.connect(bundle_.port("out_r"), &sentinel[1]);
    host.activate();
    host.run(0);
    EXPECT_EQ(sentinel[0], 7.0f);
    EXPECT_EQ(sentinel[1], 7.0f);

    // Nor do they move the effect on: an empty block before every block
    // changes nothing in the sound.
    EXPECT_TRUE(lv2test::sameBits(render([](lv2test::Host& h, size_t) { h.run(0); }), render()));
}

TEST_F(Lv2HostileHostTest, UnconnectedControlsHoldTheirDefaults) {
    lv2test::Host host(bundle_, kSampleRate, static_cast<int32_t>(kBlockSize));
    for (const char* symbol : {"vol", "vorn", "enabled"}) host.connect(bundle_.port(symbol), nullptr);
    host.activate();
    const Stereo out = host.render(in_, kBlockSize, false);

    lv2test::Host defaults(bundle_, kSampleRate, static_cast<int32_t>(kBlockSize));
    defaults.activate();
    EXPECT_TRUE(lv2test::sameBits(out, defaults.render(in_, kBlockSize, false)));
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
        const Stereo out = render([&](lv2test::Host& host, size_t) {
            if (!c.inLeft) host.connect(bundle_.port("in_l"), nullptr);
            if (!c.inRight) host.connect(bundle_.port("in_r"), nullptr);
            if (!c.outLeft) host.connect(bundle_.port("out_l"), nullptr);
            if (!c.outRight) host.connect(bundle_.port("out_r"), nullptr);
        });
        Stereo compared = out, reference = expected;
        if (!c.outLeft) compared.left = reference.left = {};
        if (!c.outRight) compared.right = reference.right = {};
        EXPECT_TRUE(lv2test::sameBits(compared, reference)) << c.name;
    }
}

TEST_F(Lv2HostileHostTest, ImpossibleSampleRatesAreRefused) {
    for (const double rate :
         {0.0, -48000.0, static_cast<double>(kNaN), static_cast<double>(kInfinity), 1e12}) {
        LilvInstance* instance = lilv_plugin_instantiate(bundle_.plugin(), rate, nullptr);
        EXPECT_EQ(instance, nullptr) << "rate " << rate;
        if (instance != nullptr) lilv_instance_free(instance);
    }
}

}  // namespace
