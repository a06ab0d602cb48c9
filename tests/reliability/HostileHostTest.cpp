// The built plug-in under a careless or hostile host: absurd sample rates and
// block sizes, blocks of one frame, non-finite and huge samples, thousands of
// instances created and closed, several instances on several threads. Nothing
// may crash or leak, the output stays finite, and once the host behaves again
// the plug-in sounds exactly like a fresh instance. (Null, shared and crossed
// buffers are covered by the end-to-end tests in tests/host.)
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "FromTable.h"
#include "PluginHarness.h"

using plugintest::open;
using plugintest::Stereo;
using plugintest::testSignal;
using vsthost::Instance;

namespace {

constexpr int32_t kBlock = 256;
// The program that drives the chain hardest.
int32_t maxVorn() {
    return fromtable::program("Max Vorn");
}
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// `input` through `instance` in blocks of `block` frames, starting at frame 0.
Stereo render(const Instance& instance, const Stereo& input, int32_t block = kBlock) {
    Stereo in = input;
    Stereo out(in.frames());
    for (int32_t start = 0; start < in.frames(); start += block) {
        const int32_t frames = std::min(block, in.frames() - start);
        float* ins[] = {in.left.data() + start, in.right.data() + start};
        float* outs[] = {out.left.data() + start, out.right.data() + start};
        instance.process(ins, outs, frames);
    }
    return out;
}

bool allFinite(const Stereo& s) {
    auto finite = [](float x) { return std::isfinite(x); };
    return std::all_of(s.left.begin(), s.left.end(), finite) &&
           std::all_of(s.right.begin(), s.right.end(), finite);
}

float peak(const Stereo& s) {
    float p = 0.0f;
    for (float x : s.left) p = std::max(p, std::fabs(x));
    for (float x : s.right) p = std::max(p, std::fabs(x));
    return p;
}

// A fresh "Max Vorn" instance at 44.1 kHz, switched on.
Instance freshMaxVorn() {
    Instance instance = open();
    instance.setProgram(maxVorn());
    instance.setSampleRate(44100.0f);
    instance.resume();
    return instance;
}

TEST(HostileHost, BadSampleRatesAreSurvivedAndAGoodOneRestoresTheSound) {
    const Stereo signal = testSignal(8192);
    const Stereo reference = render(freshMaxVorn(), signal);
    ASSERT_GT(peak(reference), 0.5f);

    const float rates[] = {0.0f, -44100.0f, kNaN, 1.0f, 1e7f, kInf, -kInf, 1e-40f};
    for (float rate : rates) {
        // Switched off and on around the good rate, as hosts do, or with the
        // new rate simply taken up by the next block.
        for (bool switchOnAgain : {true, false}) {
            SCOPED_TRACE("rate " + std::to_string(rate) +
                         (switchOnAgain ? ", switched on again" : ", next block"));
            Instance instance = open();
            instance.setProgram(maxVorn());
            instance.setSampleRate(rate);
            instance.resume();
            EXPECT_TRUE(allFinite(render(instance, signal)));

            if (switchOnAgain) instance.suspend();
            instance.setSampleRate(44100.0f);
            if (switchOnAgain) instance.resume();
            const Stereo recovered = render(instance, signal);
            EXPECT_EQ(recovered.left, reference.left);
            EXPECT_EQ(recovered.right, reference.right);
        }
    }
}

TEST(HostileHost, AnnouncedBlockSizeChangesNothing) {
    const Stereo signal = testSignal(3 * 100000 / 2);
    const Stereo reference = render(freshMaxVorn(), signal, 100000);
    for (int32_t announced : {0, -1, std::numeric_limits<int32_t>::min(), 1, 100000}) {
        for (bool switchOn : {true, false}) {
            SCOPED_TRACE("block size " + std::to_string(announced) +
                         (switchOn ? ", switched on" : ", lazily"));
            Instance instance = open();
            instance.setProgram(maxVorn());
            instance.setBlockSize(announced);
            if (switchOn) instance.resume();
            // Blocks of 100000 frames, more than any announced size but one.
            const Stereo out = render(instance, signal, 100000);
            EXPECT_EQ(out.left, reference.left);
            EXPECT_EQ(out.right, reference.right);
        }
    }
}

TEST(HostileHost, OneFrameBlocksSoundLikeLongOnes) {
    const Stereo signal = testSignal(4096);
    const Stereo longBlocks = render(freshMaxVorn(), signal, 4096);
    const Stereo oneFrame = render(freshMaxVorn(), signal, 1);
    // Every frame goes through the same operations in the same order, whatever
    // block it arrives in.
    EXPECT_EQ(oneFrame.left, longBlocks.left);
    EXPECT_EQ(oneFrame.right, longBlocks.right);
}

TEST(HostileHost, NonFiniteAndHugeSamplesGiveFiniteOutputUntilReset) {
    const Stereo signal = testSignal(4096);
    const Stereo reference = render(freshMaxVorn(), signal);
    const float bad[] = {kNaN,
                         kInf,
                         -kInf,
                         1e30f,
                         -1e30f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
    for (float x : bad) {
        SCOPED_TRACE("sample " + std::to_string(x));
        Instance instance = freshMaxVorn();
        Stereo hostile = testSignal(4096);
        for (int32_t i = 100; i < hostile.frames(); i += 500) hostile.left[i] = hostile.right[i + 1] = x;
        hostile.right[hostile.frames() - 1] = x;
        EXPECT_TRUE(allFinite(render(instance, hostile)));
        // A program change resets the chain: from then on it is a fresh instance.
        instance.setProgram(maxVorn());
        const Stereo after = render(instance, signal);
        EXPECT_EQ(after.left, reference.left);
        EXPECT_EQ(after.right, reference.right);
    }
}

TEST(HostileHost, TenThousandInstancesComeAndGoWithoutLeaking) {
    const auto entry = plugintest::plugin().entry();
    // Every instance is a fresh one: the same block sounds the same in each.
    std::vector<float> firstSound;
    auto cycle = [&](int i) {
        AEffect* effect = entry(nullptr);
        ASSERT_NE(effect, nullptr);
        if (i % 10 == 0) {
            float left[4] = {0.5f, -0.5f, 0.25f, 0.0f}, right[4] = {};
            float* ins[] = {left, right};
            float* outs[] = {left, right};
            ASSERT_EQ(effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f), 0);
            effect->processReplacing(effect, ins, outs, 4);
            std::vector<float> sound(left, left + 4);
            sound.insert(sound.end(), right, right + 4);
            if (firstSound.empty()) firstSound = sound;
            ASSERT_EQ(sound, firstSound) << "instance " << i;
            void* chunk = nullptr;
            ASSERT_EQ(effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f),
                      static_cast<VstIntPtr>(fromtable::chunk::kBytes))
                << "instance " << i << ": not the chunk of every parameter of the table";
            ASSERT_NE(chunk, nullptr);
        }
        ASSERT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 0);
    };
    for (int i = 0; i < 100; ++i) cycle(i);  // the allocator's own pools settle
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 10000; ++i) cycle(i);
    const size_t after = mallinfo2().uordblks;
    // Under a sanitizer or valgrind the C library's figures stay still, and
    // their own leak checks take over.
    EXPECT_LT(after, before + 4096) << "bytes in use grew from " << before << " to " << after;
}

TEST(HostileHost, InstancesOnSeveralThreadsAtOnce) {
#ifdef THREADS_UNAVAILABLE
    GTEST_SKIP() << "no second thread under this emulator";
#endif
    // Each thread runs its own instance with its own program; each must sound
    // exactly as it does alone.
    constexpr int kThreads = 4;
    const Stereo signal = testSignal(16384);
    std::vector<Stereo> alone;
    for (int t = 0; t < kThreads; ++t) {
        Instance instance = open();
        instance.setProgram(t % fromtable::kNumPrograms);
        alone.push_back(render(instance, signal));
    }
    std::vector<Stereo> together(kThreads, Stereo(0));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Instance instance = open();
            instance.setProgram(t % fromtable::kNumPrograms);
            Stereo out(0);
            for (int round = 0; round < 8; ++round) out = render(instance, signal);
            instance.setProgram(t % fromtable::kNumPrograms);
            together[t] = render(instance, signal);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(together[t].left, alone[t].left) << "thread " << t;
        EXPECT_EQ(together[t].right, alone[t].right) << "thread " << t;
    }
}

}  // namespace
