// VornOut::process: exact identities, smoothing, resets, the non-finite
// guard and the channel plumbing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "EffectHarness.h"

namespace vornout {

namespace {

constexpr int kBlock = 256;

bool sameCoefficients(const Biquad& x, const Biquad& y) {
    return x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2 && x.a1 == y.a1 && x.a2 == y.a2;
}

using Stereo = std::array<std::vector<float>, 2>;

// in through a fresh instance at 48 kHz in blocks of the given lengths; "Vorn"
// moves to 100 % before block moveBefore (none where it is -1).
Stereo renderBlocks(const Stereo& in, const std::vector<int>& blocks, int moveBefore) {
    Stereo out = {std::vector<float>(in[0].size()), std::vector<float>(in[1].size())};
    auto fx = makePrepared(48000);
    size_t at = 0;
    for (size_t block = 0; block < blocks.size(); ++block) {
        if (static_cast<int>(block) == moveBefore) fx->setParameterPlain(VornOut::kVorn, 100.0f);
        runStereo(*fx, &in[0][at], &in[1][at], &out[0][at], &out[1][at], blocks[block]);
        at += static_cast<size_t>(blocks[block]);
    }
    return out;
}

}  // namespace

TEST(SignalChain, AmountZeroIsGainTimesInputWhileTheFiltersRun) {
    auto fx = makePrepared(48000);
    fx->setParameterPlain(VornOut::kVolume, -6.0f);
    fx->reset();
    const std::vector<float> in = noise(kBlock, 1.5f, 1);
    std::vector<float> outL(kBlock), outR(kBlock);
    runStereo(*fx, in.data(), in.data(), outL.data(), outR.data(), kBlock);

    // A host move down to 0 %: once the smoothed amount has settled on 0 the
    // output is the gain times the input, bit for bit.
    fx->setParameterPlain(VornOut::kVorn, 0.0f);
    for (int i = 0; i < 200 && fx->chainParams.smoothers[vornout::kVorn].value != 0.0f; ++i) {
        runStereo(*fx, in.data(), in.data(), outL.data(), outR.data(), kBlock);
    }
    ASSERT_EQ(fx->chainParams.smoothers[vornout::kVorn].value, 0.0f);
    const float g = fx->chainParams.smoothers[vornout::kVolume].value;
    EXPECT_EQ(g, powf(10.0f, fx->getParameterPlain(VornOut::kVolume) * 0.05f));

    const std::vector<float> left = noise(kBlock, 1.5f, 2), right = noise(kBlock, 0.5f, 3);
    runStereo(*fx, left.data(), right.data(), outL.data(), outR.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) {
        ASSERT_EQ(outL[i], g * left[i]) << i;
        ASSERT_EQ(outR[i], g * right[i]) << i;
    }
    EXPECT_NE(fx->lowPeak[0].z1, 0.0f);  // the filters kept running
    EXPECT_NE(fx->dcBlock[1].state, 0.0f);
}

TEST(SignalChain, NoVornAtZeroDecibelsPassesTheInput) {
    auto fx = makePrepared(44100);
    fx->setProgram(4);  // "No Vorn": 0 dB, 0 %
    takePendingReset(*fx);
    const std::vector<float> left = noise(kBlock, 4.0f, 4), right = noise(kBlock, 0.01f, 5);
    std::vector<float> outL(kBlock), outR(kBlock);
    runStereo(*fx, left.data(), right.data(), outL.data(), outR.data(), kBlock);
    EXPECT_EQ(outL, left);
    EXPECT_EQ(outR, right);
}

TEST(SignalChain, SmoothingTimeConstants) {
    struct Case {
        double fs;
        int param;
        float from, to;
        double seconds;
    };
    for (const Case c :
         {Case{48000, VornOut::kVorn, 0, 100, 0.040}, Case{44100, VornOut::kVorn, 100, 0, 0.040},
          Case{48000, VornOut::kVolume, 0, 6, 0.020}, Case{96000, VornOut::kVolume, 0, -12, 0.020}}) {
        SCOPED_TRACE(testing::Message() << c.fs << " Hz, parameter " << c.param << " to " << c.to);
        auto fx = makePrepared(c.fs);
        fx->setParameterPlain(c.param, c.from);
        fx->reset();
        const Smoother& s = c.param == VornOut::kVorn ? fx->chainParams.smoothers[vornout::kVorn]
                                                      : fx->chainParams.smoothers[vornout::kVolume];
        const float start = s.value;
        fx->setParameterPlain(c.param, c.to);

        std::vector<float> silence(16, 0.0f), out(16);
        const int frames = static_cast<int>(std::lround(c.fs * c.seconds));
        for (int done = 0; done < frames; done += 16) {
            runStereo(*fx, silence.data(), silence.data(), out.data(), out.data(),
                      std::min(16, frames - done));
        }
        // One time constant covers 1 - 1/e of the step.
        EXPECT_NEAR((s.value - start) / (s.target - start), 1 - std::exp(-1.0), 2e-3);
    }
}

TEST(SignalChain, CoefficientsFollowTheSmoothedAmountInStepsAboveTheThreshold) {
    auto fx = makePrepared(48000);
    fx->setParameterPlain(VornOut::kVorn, 0.0f);
    fx->reset();
    const std::vector<float> in = noise(kBlock, 0.5f, 6);
    std::vector<float> outL(kBlock), outR(kBlock);
    runStereo(*fx, in.data(), in.data(), outL.data(), outR.data(), 64);
    EXPECT_EQ(fx->coeffAmount, 0.0f);  // computed on the first block after reset

    fx->setParameterPlain(VornOut::kVorn, 100.0f);
    int refreshes = 0, blocks = 0;
    for (int n : {1, 3, 16, 64, 7, 128, 32, 5, 256, 2}) {
        for (int repeat = 0; repeat < 20; ++repeat, ++blocks) {
            const float before = fx->chainParams.smoothers[vornout::kVorn].value;
            const float lastComputed = fx->coeffAmount;
            const Biquad lowPass = fx->lowPass[0];
            runStereo(*fx, in.data(), in.data(), outL.data(), outR.data(), n);
            if (std::fabs(before - lastComputed) > 0.002f) {
                // Computed from the amount the previous block left, not the target.
                ASSERT_EQ(fx->coeffAmount, before) << blocks;
                ++refreshes;
            } else {
                ASSERT_EQ(fx->coeffAmount, lastComputed) << blocks;
                ASSERT_TRUE(sameCoefficients(fx->lowPass[0], lowPass)) << blocks;
            }
        }
    }
    EXPECT_GT(refreshes, 20);
    EXPECT_LT(refreshes, blocks);
}

TEST(SignalChain, ProgramChangeJumpsAndRestartsTheFilters) {
    auto fx = makePrepared(48000);
    const std::vector<float> left = noise(kBlock, 0.8f, 7), right = noise(kBlock, 0.8f, 8);
    std::vector<float> outL(kBlock), outR(kBlock);
    runStereo(*fx, left.data(), right.data(), outL.data(), outR.data(), kBlock);
    EXPECT_FLOAT_EQ(fx->chainParams.smoothers[vornout::kVorn].value, 0.5f);

    fx->setProgram(3);  // "Max Vorn"
    takePendingReset(*fx);
    runStereo(*fx, left.data(), right.data(), outL.data(), outR.data(), kBlock);
    EXPECT_EQ(fx->chainParams.smoothers[vornout::kVorn].value, 1.0f);
    EXPECT_EQ(fx->coeffAmount, 1.0f);

    // The same block through a fresh instance on that program: identical,
    // so nothing of the earlier audio survived.
    auto fresh = makePrepared(48000);
    fresh->setProgram(3);
    takePendingReset(*fresh);
    std::vector<float> freshL(kBlock), freshR(kBlock);
    runStereo(*fresh, left.data(), right.data(), freshL.data(), freshR.data(), kBlock);
    EXPECT_EQ(outL, freshL);
    EXPECT_EQ(outR, freshR);
}

// A NaN or an infinity from an effect earlier in the chain, or from a bad
// file, leaves as silence, and the channel sounds again on its own after a
// few frames; the other channel never notices.
TEST(SignalChain, NonFiniteInputSilencesItsChannelForAFewFramesOnly) {
    constexpr int kBad = 100;
    constexpr int kMostSilentFrames = 32;
    int longestSilence = 0;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        for (float vorn : {0.0f, 50.0f, 100.0f}) {
            for (int channel : {0, 1}) {
                SCOPED_TRACE(testing::Message() << bad << " at " << vorn << " % in channel " << channel);
                const std::vector<float> in[2] = {noise(kBlock, 0.5f, 9), noise(kBlock, 0.5f, 10)};
                std::vector<float> clean[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
                std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
                auto reference = makePrepared(44100);
                reference->setParameterPlain(VornOut::kVorn, vorn);
                reference->reset();
                runStereo(*reference, in[0].data(), in[1].data(), clean[0].data(), clean[1].data(), kBlock);

                std::vector<float> damaged = in[channel];
                damaged[kBad] = bad;
                const float* inL = channel == 0 ? damaged.data() : in[0].data();
                const float* inR = channel == 1 ? damaged.data() : in[1].data();
                auto fx = makePrepared(44100);
                fx->setParameterPlain(VornOut::kVorn, vorn);
                fx->reset();
                runStereo(*fx, inL, inR, out[0].data(), out[1].data(), kBlock);

                EXPECT_EQ(out[1 - channel], clean[1 - channel]);
                const std::vector<float>& hit = out[channel];
                for (float y : hit) ASSERT_TRUE(std::isfinite(y));
                for (int i = 0; i < kBad; ++i) ASSERT_EQ(hit[i], clean[channel][i]) << i;
                EXPECT_EQ(hit[kBad], 0.0f);
                int silent = 1;
                while (kBad + silent < kBlock && hit[kBad + silent] == 0.0f) ++silent;
                longestSilence = std::max(longestSilence, silent);
                ASSERT_LE(silent, kMostSilentFrames);
                for (int i = kBad + silent; i < kBlock; ++i) ASSERT_NE(hit[i], 0.0f) << i;
                // Untouched at 0 %: the signal passes as it would have.
                if (vorn == 0.0f) {
                    for (int i = kBad + silent; i < kBlock; ++i) ASSERT_EQ(hit[i], clean[channel][i]) << i;
                }
            }
        }
    }
    RecordProperty("longest_silence_frames", longestSilence);
}

// The same at the end of a block, where the chain's last batch hands no frame
// on to a next one: the other channel plays on exactly as without the bad
// sample, in that block and the blocks after it, and the hit channel sounds
// again.
TEST(SignalChain, NonFiniteNearABlocksEndLeavesTheOtherChannelAlone) {
    constexpr int kWarmUp = 256;
    constexpr int kBlocksAfter[] = {64, 1, 37, kBlock};
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        for (bool moving : {false, true}) {
            for (int frames : {1, 2, 15, 16, 17, 31, 48, 100, kBlock}) {
                for (int fromEnd : {1, 2, 5, 16, 17}) {
                    for (int channel = 0; channel < 2 && fromEnd <= frames; ++channel) {
                        SCOPED_TRACE(testing::Message()
                                     << bad << (moving ? ", Vorn moving" : "") << ", block of " << frames
                                     << ", frame " << frames - fromEnd << " of channel " << channel);
                        std::vector<int> blocks = {kWarmUp, frames};
                        blocks.insert(blocks.end(), std::begin(kBlocksAfter), std::end(kBlocksAfter));
                        const int total = std::accumulate(blocks.begin(), blocks.end(), 0);
                        const Stereo in = {noise(total, 0.7f, 23), noise(total, 0.7f, 24)};
                        Stereo damaged = in;
                        damaged[channel][kWarmUp + frames - fromEnd] = bad;
                        const int moveBefore = moving ? 1 : -1;
                        const Stereo clean = renderBlocks(in, blocks, moveBefore);
                        const Stereo out = renderBlocks(damaged, blocks, moveBefore);

                        for (int i = kWarmUp; i < total; ++i) {
                            ASSERT_EQ(out[1 - channel][i], clean[1 - channel][i]) << "frame " << i;
                            ASSERT_TRUE(std::isfinite(out[channel][i])) << "frame " << i;
                        }
                        for (int i = total - kBlock; i < total; ++i)
                            ASSERT_NE(out[channel][i], 0.0f) << "frame " << i;
                    }
                }
            }
        }
    }
}

// A stereo run of the same instance history to compare the other layouts with.
class ChannelLayout : public testing::Test {
protected:
    void SetUp() override {
        left = noise(kBlock, 0.9f, 11);
        right = noise(kBlock, 0.9f, 12);
        warmL = noise(kBlock, 0.9f, 13);
        warmR = noise(kBlock, 0.9f, 14);
        expectedL.resize(kBlock);
        expectedR.resize(kBlock);
        auto fx = warmedUp();
        runStereo(*fx, left.data(), right.data(), expectedL.data(), expectedR.data(), kBlock);
    }

    // After one block of signal, so the states are not silent.
    std::unique_ptr<VornOut> warmedUp() {
        auto fx = makePrepared(48000);
        fx->setParameterPlain(VornOut::kVorn, 90.0f);
        std::vector<float> outL(kBlock), outR(kBlock);
        runStereo(*fx, warmL.data(), warmR.data(), outL.data(), outR.data(), kBlock);
        return fx;
    }

    std::vector<float> left, right, warmL, warmR, expectedL, expectedR;
};

TEST_F(ChannelLayout, MonoInputFeedsBothChannels) {
    auto stereo = warmedUp();
    auto mono = warmedUp();
    std::vector<float> sL(kBlock), sR(kBlock), mL(kBlock), mR(kBlock);
    runStereo(*stereo, left.data(), left.data(), sL.data(), sR.data(), kBlock);
    float* inputs[1] = {left.data()};
    float* outputs[2] = {mL.data(), mR.data()};
    runBlock(*mono, inputs, outputs, kBlock, 1, 2);
    EXPECT_EQ(mL, sL);
    EXPECT_EQ(mR, sR);
}

TEST_F(ChannelLayout, SingleOutputHoldsTheRightChannel) {
    auto fx = warmedUp();
    std::vector<float> out(kBlock);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[1] = {out.data()};
    runBlock(*fx, inputs, outputs, kBlock, 2, 1);
    EXPECT_EQ(out, expectedR);
}

TEST_F(ChannelLayout, InPlaceProcessing) {
    auto fx = warmedUp();
    std::vector<float> l = left, r = right;
    runStereo(*fx, l.data(), r.data(), l.data(), r.data(), kBlock);
    EXPECT_EQ(l, expectedL);
    EXPECT_EQ(r, expectedR);
    // Crossed: each output buffer is the other channel's input.
    fx = warmedUp();
    l = left, r = right;
    runStereo(*fx, l.data(), r.data(), r.data(), l.data(), kBlock);
    EXPECT_EQ(r, expectedL);
    EXPECT_EQ(l, expectedR);
}

// The block cycle leaves separate outputs as the host passed them
// (overwritesOutputs): every frame of every length must be written.
TEST(SignalChain, EveryOutputFrameIsWritten) {
    EXPECT_TRUE(VornOut().overwritesOutputs);
    const std::vector<float> left = noise(kBlock, 0.9f, 21), right = noise(kBlock, 0.9f, 22);
    for (int frames = 1; frames <= kBlock; frames += frames < 40 ? 1 : 37) {
        auto fx = makePrepared(48000);
        std::vector<float> outL(frames, std::numeric_limits<float>::quiet_NaN()), outR = outL;
        runStereo(*fx, left.data(), right.data(), outL.data(), outR.data(), frames);
        EXPECT_TRUE(std::none_of(outL.begin(), outL.end(), [](float v) { return std::isnan(v); })) << frames;
        EXPECT_TRUE(std::none_of(outR.begin(), outR.end(), [](float v) { return std::isnan(v); })) << frames;
    }
}

}  // namespace vornout
