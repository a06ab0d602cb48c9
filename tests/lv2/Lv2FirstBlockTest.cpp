// The first block after activate starts at the controls as the host left
// them for it, however late it set or connected them: a host that activates
// with the controls unconnected and connects them with each block (ffmpeg's
// lv2 filter does), or one that writes them between activate and the first
// run, hears from frame 0 what a fresh instance started at those values
// gives (bypassed, the input itself), with no glide from the old values and
// no bypass fade.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "Lv2Render.h"
#include "effect/Definition.h"
#include "tests/common/SameAudio.h"

namespace {

using lv2test::control;
using lv2test::Lv2Plugin;
using lv2test::Stereo;
using sameaudio::sameBits;

constexpr double kSampleRate = 48000.0;
constexpr size_t kFrames = 9600;

struct Controls {
    float vorn, vol;
    bool enabled;
};

void PrintTo(const Controls& c, std::ostream* os) {
    *os << "vorn " << c.vorn << ", vol " << c.vol << (c.enabled ? ", enabled" : ", bypassed");
}

void set(Lv2Plugin& plugin, const Controls& c) {
    control(plugin, "vorn") = c.vorn;
    control(plugin, "vol") = c.vol;
    control(plugin, "enabled") = c.enabled ? 1.0f : 0.0f;
}

// Far from `c` in every control, the switch the other way.
Controls otherThan(const Controls& c) {
    return {c.vorn > 50.0f ? 10.0f : 90.0f, c.vol < 0.0f ? 2.0f : -6.0f, !c.enabled};
}

// The table's defaults; the switch is on unless the bypass is.
Controls defaults() {
    const auto value = [](const char* id) {
        return vornout::kParamTable[vornout::paramIndex(id)].defaultValue;
    };
    return {value("vorn"), value("vol"), vornout::kParamTable[vornout::kBypassRow].defaultValue == 0.0f};
}

// How the host reaches its first block.
enum class Order {
    // Activated with no control connected, each connected before every
    // block (ffmpeg's order).
    ConnectedAfterActivate,
    // Activated with the controls at other values, written before the first block.
    WrittenAfterActivate,
    // Run at other values, deactivated, activated again, then written.
    WrittenAfterReactivate,
};

void PrintTo(Order order, std::ostream* os) {
    switch (order) {
        case Order::ConnectedAfterActivate:
            *os << "controls connected after activate";
            break;
        case Order::WrittenAfterActivate:
            *os << "controls written after activate";
            break;
        case Order::WrittenAfterReactivate:
            *os << "controls written after activate again";
            break;
    }
}

class Lv2FirstBlockTest : public ::testing::TestWithParam<std::tuple<Order, Controls, size_t>> {
protected:
    // A fresh instance with the controls set before activate, as most hosts do.
    Stereo fresh(const Controls& c) {
        Lv2Plugin plugin(VORNOUT_LV2_BUNDLE);
        plugin.prepare(kSampleRate, static_cast<int32_t>(blockSize()));
        set(plugin, c);
        plugin.start();
        return lv2test::render(plugin, in_, blockSize(), true);
    }

    Stereo reached(Order order, const Controls& c) {
        Lv2Plugin plugin(VORNOUT_LV2_BUNDLE);
        plugin.prepare(kSampleRate, static_cast<int32_t>(blockSize()));
        const char* const symbols[] = {"vorn", "vol", "enabled"};
        switch (order) {
            case Order::ConnectedAfterActivate:
                for (const char* symbol : symbols)
                    lv2test::connect(plugin, lv2test::port(plugin, symbol), nullptr);
                plugin.start();
                set(plugin, c);
                return lv2test::render(plugin, in_, blockSize(), true, [&](size_t) {
                    for (const char* symbol : symbols)
                        lv2test::connect(plugin, lv2test::port(plugin, symbol), &control(plugin, symbol));
                });
            case Order::WrittenAfterActivate:
                set(plugin, otherThan(c));
                plugin.start();
                break;
            case Order::WrittenAfterReactivate:
                set(plugin, otherThan(c));
                plugin.start();
                lv2test::render(plugin, in_, blockSize(), true);
                plugin.stop();
                plugin.start();
                break;
        }
        set(plugin, c);
        return lv2test::render(plugin, in_, blockSize(), true);
    }

    size_t blockSize() const { return std::get<2>(GetParam()); }

    const Stereo in_ = lv2test::testSignal(kFrames, kSampleRate);
};

TEST_P(Lv2FirstBlockTest, StartsAtTheControlsOfTheFirstBlock) {
    const auto [order, controls, block] = GetParam();
    // Bypassed, the input itself: a fresh instance that faded in would agree.
    const Stereo expected = controls.enabled ? fresh(controls) : in_;
    // The values the host starts from sound otherwise.
    const Controls from = order == Order::ConnectedAfterActivate ? defaults() : otherThan(controls);
    ASSERT_FALSE(sameBits(fresh(from), expected));
    EXPECT_TRUE(sameBits(reached(order, controls), expected));
}

INSTANTIATE_TEST_SUITE_P(
    OrdersValuesAndBlocks, Lv2FirstBlockTest,
    ::testing::Combine(::testing::Values(Order::ConnectedAfterActivate, Order::WrittenAfterActivate,
                                         Order::WrittenAfterReactivate),
                       ::testing::Values(Controls{80.0f, -3.0f, true}, Controls{80.0f, 0.0f, false}),
                       ::testing::Values(size_t{1}, size_t{512})),
    [](const ::testing::TestParamInfo<Lv2FirstBlockTest::ParamType>& info) {
        const Order order = std::get<0>(info.param);
        const std::string name = order == Order::ConnectedAfterActivate ? "ConnectedAfterActivate"
                                 : order == Order::WrittenAfterActivate ? "WrittenAfterActivate"
                                                                        : "WrittenAfterReactivate";
        return name + (std::get<1>(info.param).enabled ? "_Vorn80VolMinus3" : "_Bypassed") + "_Block" +
               std::to_string(std::get<2>(info.param));
    });

}  // namespace
