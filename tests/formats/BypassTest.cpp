// The format's bypass switch (LV2's lv2:enabled port, the VST 3 and CLAP
// bypass parameters) fades to the input, which then passes to the last bit.
// VST 2 gives an effect no switch of its own, and LADSPA has none: their
// hosts bypass, and the case skips, saying why.
#include "Audio.h"
#include "EditionTest.h"

namespace formats {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr size_t kBlock = 128;
constexpr size_t kSwitchBlock = 20;
// Far longer than the fade: the output is settled from here on.
constexpr size_t kSettledFrame = static_cast<size_t>(kSampleRate / 4);

class Bypass : public EditionTest {};

TEST_P(Bypass, PassesTheInputExactlyOnceSettled) {
    const auto edition = open();
    if (const char* why = edition->whyNoBypass()) SKIP_NOT_IN_FORMAT(why);
    ASSERT_TRUE(edition->hasBypass());
    activate(*edition, kSampleRate, kBlock);
    const Stereo in = testSignal(static_cast<size_t>(kSampleRate / 2), kSampleRate);
    const Stereo out = render(*edition, in, kBlock, [&](size_t n) {
        if (n == kSwitchBlock) edition->sendBypass(true);
    });
    // The effect sounded before the switch.
    const size_t end = in.left.size();
    EXPECT_FALSE(sameBits(slice(out, 0, kSwitchBlock * kBlock), slice(in, 0, kSwitchBlock * kBlock)));
    EXPECT_TRUE(sameBits(slice(out, kSettledFrame, end), slice(in, kSettledFrame, end)));
}

VORNOUT_FOR_EACH_EDITION(Bypass);

}  // namespace
}  // namespace formats
