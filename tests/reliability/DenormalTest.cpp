// After a loud passage the chain's filter states decay towards zero through
// the subnormal range, where many processors slow down by a factor of tens to
// hundreds. The block cycle runs the effect flushed to zero, so neither the
// output nor any state may hold a subnormal number during the silence that
// follows. bench/DenormalBench.cpp measures what that saves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__arm__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

#include "FpControl.h"
#include "effect/VornOut.h"
#include "host/HostRecord.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 256;
constexpr int kLoudBlocks = 172;     // about a second
constexpr int kSilentBlocks = 1034;  // about six seconds: every state decays past the normal range

bool isSubnormal(float x) {
    // By bit pattern: a comparison made while flushing would treat it as 0.
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}

// Every filter and DC blocker state of both channels.
std::vector<float> statesOf(const vornout::VornOut& fx) {
    std::vector<float> states;
    for (int c = 0; c < 2; ++c) {
        for (const vornout::Biquad* b : {&fx.lowPeak[c], &fx.presencePeak[c], &fx.lowPass[c]}) {
            states.push_back(b->z1);
            states.push_back(b->z2);
        }
        states.push_back(fx.dcBlock[c].state);
    }
    return states;
}

class Silence : public ::testing::Test {
protected:
    void SetUp() override {
        for (int c = 0; c < 2; ++c) {
            loud[c].resize(kBlock);
            quiet[c].assign(kBlock, 0.0f);
            out[c].resize(kBlock);
            loudChannels[c] = loud[c].data();
            quietChannels[c] = quiet[c].data();
            outChannels[c] = out[c].data();
        }
    }

    // One block of the loud passage (a full-scale low tone and a high one) or of silence.
    float** inputs(int block) {
        if (block >= kLoudBlocks) return quietChannels;
        for (int32_t i = 0; i < kBlock; ++i) {
            const double t = (block * kBlock + i) / kRate;
            loud[0][i] = static_cast<float>(0.95 * std::sin(6.283185307 * 55.0 * t));
            loud[1][i] = static_cast<float>(0.95 * std::sin(6.283185307 * 7000.0 * t));
        }
        return loudChannels;
    }

    std::vector<float> loud[2], quiet[2], out[2];
    float* loudChannels[2] = {};
    float* quietChannels[2] = {};
    float* outChannels[2] = {};
};

TEST_F(Silence, NoSubnormalInTheOutputOrTheStatesWhileTheTailDecays) {
    if (!fpcontrol::flushToZeroHonoured()) GTEST_SKIP() << "flush-to-zero is not emulated here";
    auto made = std::make_unique<vornout::VornOut>();
    vornout::VornOut& fx = *made;
    AEffect* effect = rux::vst2::createHostRecord(std::move(made), nullptr);
    effect->dispatcher(effect, effSetProgram, 0, 3, nullptr, 0.0f);  // "Max Vorn"
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    float loudest = 0.0f;
    for (int block = 0; block < kLoudBlocks + kSilentBlocks; ++block) {
        effect->processReplacing(effect, inputs(block), outChannels, kBlock);
        for (int c = 0; c < 2; ++c) {
            for (int32_t i = 0; i < kBlock; ++i) {
                ASSERT_FALSE(isSubnormal(out[c][i]))
                    << "block " << block << ", channel " << c << ", frame " << i;
                if (block < kLoudBlocks) loudest = std::max(loudest, std::fabs(out[c][i]));
            }
        }
        for (float state : statesOf(fx)) ASSERT_FALSE(isSubnormal(state)) << "block " << block;
    }
    EXPECT_GT(loudest, 0.8f);
    // Six seconds on, the tail has gone all the way to silence.
    for (int c = 0; c < 2; ++c) EXPECT_EQ(out[c], std::vector<float>(kBlock, 0.0f)) << "channel " << c;
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(Silence, WithoutFlushingTheTailDoesReachTheSubnormalRange) {
    // The same passage through the effect alone, outside the block cycle and
    // in the default floating-point mode: proof that the test above looks
    // where subnormals would be.
    ASSERT_EQ(fpcontrol::read() & fpcontrol::kFlushToZero, 0u);
#if defined(LANES_NEON_WHEN_PRESENT)
    // 32-bit NEON flushes them whatever the mode, and the effect's loops use it
    // where the processor has it (not in the builds that leave NEON out).
    if ((getauxval(AT_HWCAP) & HWCAP_NEON) != 0) GTEST_SKIP() << "NEON flushes subnormals in every mode";
#endif
    vornout::VornOut fx;
    fx.setProgram(3);
    fx.prepare(kRate, kBlock);
    bool seen = false;
    for (int block = 0; block < kLoudBlocks + kSilentBlocks && !seen; ++block) {
        rux::ProcessContext context{};
        context.inputs = inputs(block);
        context.outputs = outChannels;
        context.numInputs = 2;
        context.numOutputs = 2;
        context.numFrames = kBlock;
        context.sampleRate = kRate;
        fx.process(context);
        for (float state : statesOf(fx)) seen = seen || isSubnormal(state);
    }
    EXPECT_TRUE(seen);
}

}  // namespace
