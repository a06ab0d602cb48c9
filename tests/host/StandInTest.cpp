// Channels a caller leaves out: the block cycle hands the effect a stand-in
// for each, so that an effect only ever sees valid buffers. Also the cycle
// without a host record, as bindings for other formats drive it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "TestHost.h"
#include "effect/VornOut.h"

namespace {

constexpr int kBlock = 300;

// The same seed gives the same samples on every call, which lets a test compare two effects bit
// for bit. Different seeds keep left and right distinct, so swapped channels would show up as a
// mismatch.
std::vector<float> noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.9f, 0.9f);
    std::vector<float> v(n);
    for (float& x : v) x = dist(rng);
    return v;
}

// VornOut driven by the block cycle alone, with no host record attached.
class StandIns : public testing::Test {
protected:
    // Switched on at 48 kHz and run through one block of noise, so that no
    // state is silent.
    std::unique_ptr<vornout::VornOut> warmedUp() {
        // Every call builds a new effect with the same history, so two results of warmedUp() start
        // from equal states and their outputs can be compared exactly. The sample rate and the
        // amount are set before resume() and the noise block. What lands in scratch is never read.
        auto fx = std::make_unique<vornout::VornOut>();
        fx->sampleRate = 48000.0;
        fx->setParameterPlain(vornout::VornOut::kVorn, 90.0f);
        fx->resume();
        run(*fx, warm[0].data(), warm[1].data(), scratch[0].data(), scratch[1].data(), kBlock);
        return fx;
    }
    // The casts only fit processAudio's parameter type, so that tests can pass const signals.
    // Callers give outputs that do not overlap the inputs, because the same inputs are reused for
    // later runs and comparisons.
    static void run(vornout::VornOut& fx, const float* inL, const float* inR, float* outL, float* outR,
                    int frames) {
        float* ins[] = {const_cast<float*>(inL), const_cast<float*>(inR)};
        float* outs[] = {outL, outR};
        fx.processAudio(ins, outs, frames);
    }

    // Seeds 1 and 2 make the signal under test, 3 and 4 the warm-up, so the measured block never
    // repeats the one that filled the states.
    std::vector<float> in[2] = {noise(kBlock, 1), noise(kBlock, 2)};
    std::vector<float> warm[2] = {noise(kBlock, 3), noise(kBlock, 4)};
    std::vector<float> zeros = std::vector<float>(kBlock, 0.0f);
    std::vector<float> scratch[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
};

}  // namespace

// The expected output is computed with real zero buffers, not assumed to be zero: after the
// warm-up the effect still holds states from the noise, and a missing input has to let them run on
// in the same way.
TEST_F(StandIns, MissingInputsReadAsSilence) {
    std::vector<float> silent[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    run(*warmedUp(), zeros.data(), zeros.data(), silent[0].data(), silent[1].data(), kBlock);
    std::vector<float> leftOnly[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    run(*warmedUp(), in[0].data(), zeros.data(), leftOnly[0].data(), leftOnly[1].data(), kBlock);

    // When array is false the effect gets a null array and the left and right flags have no
    // effect. The expected pointer names the first of two vectors, one per channel.
    struct {
        const char* what;
        bool array;
        bool left;
        bool right;
        const std::vector<float>* expected;
    } const cases[] = {
        {"no input array", false, false, false, silent},
        {"both channels null", true, false, false, silent},
        {"right channel null", true, true, false, leftOnly},
    };
    for (const auto& c : cases) {
        // Filled with 7 so that a sample the effect fails to write cannot pass for a correct one.
        std::vector<float> out[2] = {std::vector<float>(kBlock, 7.0f), std::vector<float>(kBlock, 7.0f)};
        float* ins[] = {c.left ? in[0].data() : nullptr, c.right ? in[1].data() : nullptr};
        float* outs[] = {out[0].data(), out[1].data()};
        // Each case needs its own warmed-up effect, since the block moves the states on and a
        // shared one would carry them into the next case.
        warmedUp()->processAudio(c.array ? ins : nullptr, outs, kBlock);
        EXPECT_EQ(out[0], c.expected[0]) << c.what;
        EXPECT_EQ(out[1], c.expected[1]) << c.what;
    }
}

// The reference runs two blocks in a row, the second with the inputs swapped. The first gives the
// expected output, the second depends on the states the first one left behind, which is how the
// test sees whether a block without outputs was really processed.
TEST_F(StandIns, NullOutputsAreLeftAloneWhileTheChainRuns) {
    std::vector<float> expected[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> next[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    auto reference = warmedUp();
    run(*reference, in[0].data(), in[1].data(), expected[0].data(), expected[1].data(), kBlock);
    run(*reference, in[1].data(), in[0].data(), next[0].data(), next[1].data(), kBlock);

    // One output missing: the other is written as usual.
    auto fx = warmedUp();
    std::vector<float> left(kBlock);
    float* ins[] = {in[0].data(), in[1].data()};
    float* leftOnly[] = {left.data(), nullptr};
    fx->processAudio(ins, leftOnly, kBlock);
    EXPECT_EQ(left, expected[0]);

    // No outputs at all: the states still advance, so the next block sounds
    // as it would have after a normal one.
    float* noChannels[] = {nullptr, nullptr};
    // Both ways to leave out all outputs are tried: no array, and an array of two null channels.
    // Had the effect skipped the block, its states would still be those of the warm-up and the
    // following block would differ from next.
    for (float** outs : {static_cast<float**>(nullptr), noChannels}) {
        fx = warmedUp();
        fx->processAudio(ins, outs, kBlock);
        std::vector<float> after[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
        run(*fx, in[1].data(), in[0].data(), after[0].data(), after[1].data(), kBlock);
        EXPECT_EQ(after[0], next[0]);
        EXPECT_EQ(after[1], next[1]);
    }
}

TEST_F(StandIns, BlockLongerThanTheStandInsRunsInPiecesWithTheSameSound) {
    constexpr int kLong = 2 * rux::Plugin::kStandInFrames + 1000;
    const std::vector<float> left = noise(kLong, 5), silence(kLong, 0.0f);
    std::vector<float> whole[2] = {std::vector<float>(kLong), std::vector<float>(kLong)};
    run(*warmedUp(), left.data(), silence.data(), whole[0].data(), whole[1].data(), kLong);

    std::vector<float> pieces(kLong, 7.0f);
    float* ins[] = {const_cast<float*>(left.data()), nullptr};
    float* outs[] = {pieces.data(), nullptr};
    warmedUp()->processAudio(ins, outs, kLong);
    EXPECT_EQ(pieces, whole[0]);
}

// With no buffers at all, 8292 frames run as pieces of 4096, 4096 and 100. Events arrive unsorted
// at 4101, 0, 8202 and 4095; the first piece sees 0 and 4095, the second 4101 - 4096 = 5, the
// third 8202 - 8192 = 10.
TEST(BlockCyclePieces, MidiAndPlayingTransportFollowEachPiece) {
    constexpr int32_t kPiece = rux::Plugin::kStandInFrames;
    Instance<ProbeEffect> plug;
    plug.fx->sendsMidi = true;
    std::vector<std::vector<int32_t>> offsets;
    std::vector<double> positions;
    plug.fx->onProcess = [&](rux::ProcessContext& context) {
        offsets.emplace_back();
        for (int32_t i = 0; i < context.numMidiEvents; ++i)
            offsets.back().push_back(context.midiEvents[i].sampleOffset);
        positions.push_back(context.transport.samplePosition);
        // Queued at frame 1 of each piece. The host must get all three in one list, moved back to
        // block time: 1, 4097 and 8193.
        plug.fx->queueMidiOut(1, 0x90, 60, 100);
    };
    VstTimeInfo time{};
    time.samplePos = 1000.0;
    // The transport is marked as playing, so each piece's position moves on by the frames before
    // it: 1000, 5096, 9192.
    time.flags = kVstTransportPlaying;
    plug.host.time = &time;
    EventList list;
    list.midi(kPiece + 5, 0x90).midi(0, 0x90).midi(2 * kPiece + 10, 0x90).midi(kPiece - 1, 0x90);
    plug.dispatch(effProcessEvents, 0, 0, list.get());

    plug.run(nullptr, nullptr, 2 * kPiece + 100);
    // One prepare serves the whole block, even though its pieces are longer than the 128 frames
    // prepared for.
    EXPECT_EQ(plug.fx->log,
              (std::vector<std::string>{"prepare 44100 128", "process 4096", "process 4096", "process 100"}));
    EXPECT_EQ(offsets, (std::vector<std::vector<int32_t>>{{0, kPiece - 1}, {5}, {10}}));
    EXPECT_EQ(positions, (std::vector<double>{1000.0, 1000.0 + kPiece, 1000.0 + 2 * kPiece}));
    ASSERT_EQ(plug.host.sent.size(), 1u);
    ASSERT_EQ(plug.host.sent[0].size(), 3u);
    EXPECT_EQ(plug.host.sent[0][0].deltaFrames, 1);
    EXPECT_EQ(plug.host.sent[0][1].deltaFrames, kPiece + 1);
    EXPECT_EQ(plug.host.sent[0][2].deltaFrames, 2 * kPiece + 1);
}

// An event on the edge between two pieces is the next piece's first frame;
// one on the block's last frame, or clamped there, stays in the last piece.
TEST(BlockCyclePieces, AnEventOnAnEdgeOpensTheNextPiece) {
    constexpr int32_t kPiece = rux::Plugin::kStandInFrames;
    using Offsets = std::vector<int32_t>;
    // In the last case 8199 lies past the 8192 frames and is clamped to 8191, frame 4095 of the
    // second piece, where it joins the event already there. The outer size of seen also pins the
    // number of pieces: a block that ends on an edge has no empty third one.
    struct {
        const char* what;
        int32_t frames;
        Offsets offsets;            // as delivered
        std::vector<Offsets> seen;  // in each piece
    } const cases[] = {
        {"on and around the first edge",
         2 * kPiece + 100,
         {kPiece - 1, kPiece, kPiece, kPiece + 1},
         {{kPiece - 1}, {0, 0, 1}, {}}},
        {"on the edge before a last piece of one frame", 2 * kPiece + 1, {2 * kPiece}, {{}, {}, {0}}},
        {"a block that ends on an edge",
         2 * kPiece,
         {0, kPiece, 2 * kPiece - 1, 2 * kPiece + 7},
         {{0}, {0, kPiece - 1, kPiece - 1}}},
    };
    for (const auto& c : cases) {
        Instance<ProbeEffect> plug;
        std::vector<Offsets> seen;
        plug.fx->onProcess = [&](rux::ProcessContext& context) {
            seen.emplace_back();
            for (int32_t i = 0; i < context.numMidiEvents; ++i)
                seen.back().push_back(context.midiEvents[i].sampleOffset);
        };
        EventList list;
        for (int32_t offset : c.offsets) list.midi(offset, 0x90);
        plug.dispatch(effProcessEvents, 0, 0, list.get());
        plug.run(nullptr, nullptr, c.frames);
        EXPECT_EQ(seen, c.seen) << c.what;
    }
}

// The framework's own block, which bindings for other formats use: it asks no
// host for anything, the effect sees the default transport, and MIDI the
// effect queues goes nowhere.
TEST(BlockCycleWithoutHostRecord, DefaultTransportNoMidiOutSameAudio) {
    ProbeEffect probe;
    probe.sendsMidi = true;
    probe.onProcess = [&](rux::ProcessContext&) { probe.queueMidiOut(0, 0x90, 60, 100); };
    // Two channels of four frames, processed in place.
    float buffer[8] = {};
    float* ins[] = {buffer, buffer + 4};
    float* outs[] = {buffer, buffer + 4};
    probe.processAudio(ins, outs, 4);
    probe.processAudio(ins, outs, 4);
    const rux::TransportInfo defaults;
    EXPECT_FALSE(probe.transport.valid);
    EXPECT_EQ(probe.transport.tempo, defaults.tempo);
    EXPECT_EQ(probe.transport.ppqPosition, defaults.ppqPosition);
    EXPECT_EQ(probe.transport.samplePosition, defaults.samplePosition);
    EXPECT_EQ(probe.transport.timeSigNumerator, 4);
    EXPECT_EQ(probe.transport.timeSigDenominator, 4);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"prepare 44100 128", "process 4", "process 4"}));
    // Two blocks each queued one event, so a count of 1 shows that the queue is emptied for every
    // block even when nobody collects it.
    EXPECT_EQ(probe.numMidiOut, 1);  // only this block's event, unsent

    // VornOut sounds the same with and without a record.
    const std::vector<float> inL = noise(1000, 6), inR = noise(1000, 7);
    std::vector<float> withRecord[2] = {std::vector<float>(1000), std::vector<float>(1000)};
    std::vector<float> without[2] = {std::vector<float>(1000), std::vector<float>(1000)};
    Instance<vornout::VornOut> hosted(std::make_unique<vornout::VornOut>());
    vornout::VornOut bare;
    // Four blocks of 250 frames cover the 1000, so states carried from block to block are compared
    // too. The hosted effect asks for the time once in each, hence the count of 4.
    for (int block = 0; block < 4; ++block) {
        const size_t at = 250 * block;
        float* in[] = {const_cast<float*>(inL.data()) + at, const_cast<float*>(inR.data()) + at};
        float* outWith[] = {withRecord[0].data() + at, withRecord[1].data() + at};
        float* outWithout[] = {without[0].data() + at, without[1].data() + at};
        hosted.run(in, outWith, 250);
        bare.processAudio(in, outWithout, 250);
    }
    EXPECT_EQ(hosted.host.count(audioMasterGetTime), 4);
    EXPECT_EQ(without[0], withRecord[0]);
    EXPECT_EQ(without[1], withRecord[1]);
}
