// The offline host's block loop with a fake VST 2 plug-in that halves its
// input: blocks, transport and refusals.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pluginhost/OfflineProcessor.h"
#include "pluginhost/Vst2Plugin.h"

using pluginhost::OfflineProcessor;
using pluginhost::Vst2Plugin;

namespace {

// Drives an OfflineProcessor around a plug-in that halves its input, and reads back what that
// plug-in saw through its instance's log. The first test sends one interleaved and one planar call
// through the same processor and checks samples, position and the last VstTimeInfo; the position
// carries over from call to call, so the expected times count both. The second checks that
// unusable block sizes and channel counts throw std::invalid_argument with an exact message, and
// that a refused call does not move the position.
TEST(OfflineProcessor, RunsInterleavedAndPlanarAudioOnOneTransport) {
    Vst2Plugin plugin(FAKE_PLUGIN);
    vsthost::Instance& instance = plugin.instance();
    OfflineProcessor processor(plugin, 48000.0, 100);
    EXPECT_EQ(instance.log().sampleRate, 48000.0f);
    EXPECT_EQ(instance.log().blockSize, 100);
    processor.start();

    // 1050 frames interleaved, then 1075 planar: the last block is frames 2050 to 2124.
    std::vector<float> in(1075), interleaved(1050), planar(1075);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i);
    processor.process(in.data(), 1, interleaved.data(), interleaved.size());
    float* ins[] = {in.data()};
    float* outs[] = {planar.data()};
    processor.process(ins, outs, planar.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (i < interleaved.size()) ASSERT_EQ(interleaved[i], 0.5f * in[i]) << i;
        ASSERT_EQ(planar[i], 0.5f * in[i]) << i;
    }
    EXPECT_EQ(processor.position(), 2125);
    ASSERT_TRUE(instance.log().timeInfo.has_value());
    const VstTimeInfo& time = *instance.log().timeInfo;
    // Blocks do not run across calls: the first call ends with a block of 50 frames at 1000, the
    // second starts at 1050, and its eleventh block, 75 frames long, starts at 1050 + 10 * 100 =
    // 2050.
    EXPECT_EQ(time.samplePos, 2050.0);
    // At 120 beats a minute there are 2 quarter notes a second, so 2050 frames are about 0.0854
    // quarter notes.
    EXPECT_DOUBLE_EQ(time.ppqPos, 2050.0 / 48000.0 * 2.0);
    EXPECT_EQ(time.sampleRate, 48000.0);
    EXPECT_EQ(time.tempo, 120.0);
    EXPECT_EQ(time.timeSigNumerator, 4);
    EXPECT_EQ(time.timeSigDenominator, 4);
    EXPECT_EQ(time.flags, kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid);
    // Each block's time query is forgotten once the block is done.
    EXPECT_TRUE(instance.log().calls().empty());
}

TEST(OfflineProcessor, RefusesBlockSizesAndChannelCountsItCannotServe) {
    Vst2Plugin plugin(FAKE_PLUGIN);
    for (int32_t blockSize : {0, -64}) {
        try {
            OfflineProcessor(plugin, 48000.0, blockSize);
            ADD_FAILURE() << "block size " << blockSize << " taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "block size " + std::to_string(blockSize) + " is below 1");
        }
    }
    OfflineProcessor processor(plugin, 48000.0, 64);
    std::vector<float> stereo(2 * 64), out(64);
    try {
        processor.process(stereo.data(), 2, out.data(), 64);
        ADD_FAILURE() << "stereo audio fed to a mono input";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "audio of 2 channels for a plug-in with 1 audio input(s); give one channel, or one per input");
    }
    EXPECT_EQ(processor.position(), 0);
}

}  // namespace
