// The offline host's block loop against the one a host writes by hand, with
// the built plug-in: the same samples reach the same inputs, and the same
// outputs come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PluginHarness.h"
#include "pluginhost/OfflineProcessor.h"
#include "pluginhost/Vst2Plugin.h"

using pluginhost::OfflineProcessor;
using pluginhost::Vst2Plugin;
using plugintest::open;
using plugintest::Stereo;
using plugintest::testSignal;
using vsthost::Instance;

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 100;
constexpr int32_t kFrames = 1050;  // ten whole blocks and a short one

// `input` in blocks of kBlock frames, switched on as an offline host does.
Stereo byHand(Stereo input) {
    Instance instance = open();
    instance.setSampleRate(static_cast<float>(kRate));
    instance.setBlockSize(kBlock);
    instance.resume();
    instance.dispatch(effStartProcess);
    Stereo out(input.frames());
    for (int32_t start = 0; start < input.frames(); start += kBlock) {
        float* ins[] = {input.left.data() + start, input.right.data() + start};
        float* outs[] = {out.left.data() + start, out.right.data() + start};
        instance.process(ins, outs, std::min(kBlock, input.frames() - start));
    }
    return out;
}

// Interleaved frames of the channels of `audio`.
std::vector<float> interleaved(const Stereo& audio) {
    std::vector<float> frames;
    for (int32_t i = 0; i < audio.frames(); ++i) {
        frames.push_back(audio.left[i]);
        frames.push_back(audio.right[i]);
    }
    return frames;
}

TEST(OfflineProcessorAudio, PlanarAndInterleavedAudioSoundLikeBlocksFedByHand) {
    Stereo signal = testSignal(kFrames);
    const Stereo expected = byHand(signal);

    Vst2Plugin planarPlugin(VORNOUT_PLUGIN);
    OfflineProcessor planar(planarPlugin, kRate, kBlock);
    planar.start();
    Stereo planarOut(kFrames);
    planar.process(signal.channels(), planarOut.channels(), kFrames);
    EXPECT_EQ(planarOut.left, expected.left);
    EXPECT_EQ(planarOut.right, expected.right);

    Vst2Plugin interleavedPlugin(VORNOUT_PLUGIN);
    OfflineProcessor processor(interleavedPlugin, kRate, kBlock);
    processor.start();
    const std::vector<float> in = interleaved(signal);
    std::vector<float> out(in.size());
    processor.process(in.data(), 2, out.data(), kFrames);
    EXPECT_EQ(out, interleaved(expected));
}

TEST(OfflineProcessorAudio, OneInterleavedChannelFeedsEveryInput) {
    Stereo twin = testSignal(kFrames);
    twin.right = twin.left;
    const Stereo expected = byHand(twin);

    Vst2Plugin plugin(VORNOUT_PLUGIN);
    OfflineProcessor processor(plugin, kRate, kBlock);
    processor.start();
    std::vector<float> out(2 * kFrames);
    processor.process(twin.left.data(), 1, out.data(), kFrames);
    EXPECT_EQ(out, interleaved(expected));
}

}  // namespace
