// The bypass parameter: a crossfade as long as the switch's glide at the rate
// the processor is set up for, then the input to the bit; switched on while
// bypassed, it starts bypassed, with no fade.
#include <gtest/gtest.h>

#include <cmath>

#include "Vst3Edition.h"
#include "effect/Definition.h"

namespace vst3test {
namespace {

using pluginhost::Vst3ParameterChanges;

const vornout::ParamRow& bypassRow() {
    return vornout::kParamTable[vornout::kBypassRow];
}

// The last frame at which the output is not the input; -1 for none.
int32_t lastFrameProcessed(const Stereo& in, const Stereo& out) {
    int32_t last = -1;
    for (int32_t i = 0; i < in.frames(); ++i) {
        if (out.left[i] != in.left[i] || out.right[i] != in.right[i]) last = i;
    }
    return last;
}

// The fade starts at the switch's frame and runs its frames, the last of
// which is the input alone.
TEST(Vst3Bypass, FadesForTheSwitchsGlideAtTheRateSetUp) {
    constexpr int32_t kFrames = 4800, kSwitchAt = 100;
    for (const double rate : {48000.0, 96000.0}) {
        const auto fadeFrames = static_cast<int32_t>(std::lround(rate * bypassRow().glideSeconds));
        SCOPED_TRACE(std::to_string(rate) + " Hz: " + std::to_string(fadeFrames) + " frames");
        Stereo in = testSignal(kFrames), out(kFrames);
        Edition vst3;
        vst3.start(kFrames, rate);
        Vst3ParameterChanges changes;
        changes.add(vst3.idOf(bypassRow().name), kSwitchAt, 1.0);
        ASSERT_EQ(vst3.process(in, out, 0, kFrames, &changes), vst3::kResultOk);
        EXPECT_EQ(lastFrameProcessed(in, out), kSwitchAt + fadeFrames - 2);
    }
}

// The bypass a host sends with the first block after switching on holds from
// its first frame, and so does one set before switching off and on again.
TEST(Vst3Bypass, SwitchedOnWhileBypassedItStartsBypassed) {
    constexpr int32_t kFrames = 1024;
    Stereo in = testSignal(kFrames), out(kFrames, 9.0f);
    Edition vst3;
    vst3.start(kFrames);
    Vst3ParameterChanges changes;
    changes.set(vst3.idOf(bypassRow().name), 1.0);
    ASSERT_EQ(vst3.process(in, out, 0, kFrames, &changes), vst3::kResultOk);
    EXPECT_EQ(lastFrameProcessed(in, out), -1) << "the first block";
    vst3.stop();
    vst3.start(kFrames);
    out = Stereo(kFrames, 9.0f);
    ASSERT_EQ(vst3.process(in, out, 0, kFrames), vst3::kResultOk);
    EXPECT_EQ(lastFrameProcessed(in, out), -1) << "switched off and on again";
}

}  // namespace
}  // namespace vst3test
