// Levels against signals whose values are known: a sine's peak and RMS, the
// EBU test case of a 1 kHz stereo sine at -20 dBFS reading -20 LUFS, a true
// peak between samples, and silence.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VornhostFixture.h"
#include "audio/LevelMeter.h"

namespace {

using vornhost::LevelMeter;
using vornhost::Levels;

constexpr int kRate = 48000;

// `channels` identical channels of a sine, interleaved.
std::vector<float> sine(double hz, double amplitude, double phase, int channels, double seconds) {
    std::vector<float> samples;
    for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
        const float value = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / kRate + phase));
        samples.insert(samples.end(), channels, value);
    }
    return samples;
}

Levels measure(const std::vector<float>& samples, int channels) {
    LevelMeter meter(channels, kRate, true);
    meter.add(samples.data(), samples.size() / channels);
    return meter.result();
}

TEST(LevelMeter, SineAtMinus20dBFS) {
    const double amplitude = std::pow(10.0, -20.0 / 20.0);
    for (const int channels : {2, 1}) {
        const Levels levels = measure(sine(1000.0, amplitude, 0.3, channels, 5.0), channels);
        EXPECT_NEAR(levels.samplePeakDb(), -20.0, 0.01) << channels;
        EXPECT_NEAR(levels.rmsDb(), -20.0 - 3.0103, 0.01) << channels;
        // Mono is measured as heard on two speakers, so it reads like the stereo file.
        EXPECT_NEAR(levels.integratedLufs, -20.0, 0.1) << channels;
    }
}

TEST(LevelMeter, TruePeakFindsThePeakBetweenSamples) {
    // A quarter of the sample rate at 45 degrees: every sample sits at 0.707 of the crest.
    const Levels levels = measure(sine(kRate / 4.0, 0.5, M_PI / 4, 2, 1.0), 2);
    EXPECT_NEAR(levels.samplePeakDb(), 20.0 * std::log10(0.5) - 3.01, 0.01);
    EXPECT_NEAR(*levels.truePeakDb(), 20.0 * std::log10(0.5), 0.5);
}

TEST(LevelMeter, SilenceAndShortFilesHaveNoLoudness) {
    const Levels silence = measure(std::vector<float>(2 * kRate, 0.0f), 2);
    EXPECT_EQ(silence.samplePeak, 0.0);
    EXPECT_TRUE(std::isinf(silence.integratedLufs) && silence.integratedLufs < 0);
    EXPECT_EQ(vornhost::formatDb(silence.rmsDb()), "-inf");
    // Below one 400 ms gating block there is nothing to integrate.
    EXPECT_TRUE(std::isinf(measure(sine(1000.0, 0.5, 0.0, 2, 0.3), 2).integratedLufs));
}

TEST_F(VornhostTest, MeasureTabulatesEveryFile) {
    const std::string loud = writeTone("loud.wav", 2, kRate, 1.0, 0.5);
    const std::string quiet = writeTone("quiet.wav", 1, 22050, 2.0, 0.05);
    const CommandResult result = run({"measure", loud, quiet});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("1.00 s, 48000 Hz, 2 ch      -6.02"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("2.00 s, 22050 Hz, 1 ch     -26.02"), std::string::npos) << result.out;
}

}  // namespace
