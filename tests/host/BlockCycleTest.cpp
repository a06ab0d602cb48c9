// The block cycle: when the effect is prepared and reset, and what a block
// hands it.
#include <gtest/gtest.h>

#include "TestHost.h"

namespace {

using ProbeInstance = Instance<ProbeEffect>;

// Drives a ProbeEffect as a host would and compares its log of prepare, reset and process calls,
// then checks the buffers and context a block hands over. Changing the rate, block size or program
// only leaves work pending; the next block with frames carries it out, preparing first, then
// resetting, then processing. Switching on does the pending work at once and always resets. The
// programs built here exist because selecting one is how these tests raise a reset request outside
// of switching on.
std::unique_ptr<ProbeEffect> withPrograms() {
    auto fx = std::make_unique<ProbeEffect>();
    fx->addParameter(makeParam("level", 0, 1, 0.5f));
    fx->addProgram("Low", {0.25f});
    fx->addProgram("High", {0.75f});
    return fx;
}

}  // namespace

TEST(BlockCycle, PreparesLazilyAndResetsOncePerRequestBatch) {
    struct {
        const char* what;
        // Each case gets a new instance, so its log starts empty and must match in full, order
        // included.
        std::function<void(ProbeInstance&)> steps;
        std::vector<std::string> log;
    } const cases[] = {
        {"first block uses the stored block size, not its own",
         [](ProbeInstance& p) {
             // The stored size starts at 128. A longer block neither changes that first
             // preparation nor causes a second one.
             p.run(512);
             p.run(512);
         },
         {"prepare 44100 128", "process 512", "process 512"}},
        {"a longer block raises the size for the next preparation",
         [](ProbeInstance& p) {
             // This block raises the stored size to 512. The rate change then forces a new
             // preparation, which uses 512 although the next block has only 8 frames.
             p.run(512);
             p.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
             p.run(8);
         },
         {"prepare 44100 128", "process 512", "prepare 48000 512", "process 8"}},
        {"block size 0: the block's length",
         [](ProbeInstance& p) {
             p.dispatch(effSetBlockSize, 0, 0);
             p.run(256);
         },
         {"prepare 44100 256", "process 256"}},
        {"block size 0, then switched on: 0 as stored",
         [](ProbeInstance& p) {
             // Switching on comes without a block whose length could replace the 0, so the effect
             // is prepared with 0.
             p.dispatch(effSetBlockSize, 0, 0);
             p.dispatch(effMainsChanged, 0, 1);
         },
         {"prepare 44100 0", "reset"}},
        {"sample rate set twice: one preparation with the last",
         [](ProbeInstance& p) {
             p.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
             p.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
             p.run(8);
         },
         {"prepare 96000 128", "process 8"}},
        {"switched on with a new rate, then switched off",
         [](ProbeInstance& p) {
             // Switching on uses up the pending preparation, so the later block only processes.
             // Switching off adds nothing to the log.
             p.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
             p.dispatch(effMainsChanged, 0, 1);
             p.dispatch(effMainsChanged, 0, 0);
             p.run(8);
         },
         {"prepare 48000 128", "reset", "process 8"}},
        {"switched on when prepared: reset only",
         [](ProbeInstance& p) {
             p.run(8);
             p.dispatch(effMainsChanged, 0, 1);
         },
         {"prepare 44100 128", "process 8", "reset"}},
        {"two program changes: one reset before the block",
         [](ProbeInstance& p) {
             p.run(8);
             // Both selections set the same request, so the next block resets once and the one
             // after it not at all.
             p.dispatch(effSetProgram, 0, 1);
             p.dispatch(effSetProgram, 0, 0);
             p.run(8);
             p.run(8);
         },
         {"prepare 44100 128", "process 8", "reset", "process 8", "process 8"}},
        {"preparation comes before a pending reset",
         [](ProbeInstance& p) {
             p.run(8);
             p.dispatch(effSetBlockSize, 0, 64);
             p.dispatch(effSetProgram, 0, 1);
             p.run(8);
         },
         {"prepare 44100 128", "process 8", "prepare 44100 64", "reset", "process 8"}},
        {"empty and negative blocks are no blocks",
         [](ProbeInstance& p) {
             // Not even the first preparation happens, as no block with frames ever arrives.
             p.dispatch(effSetProgram, 0, 1);
             p.run(0);
             p.run(-3);
         },
         {}},
        {"a request survives empty blocks",
         [](ProbeInstance& p) {
             p.dispatch(effSetProgram, 0, 1);
             p.run(0);
             p.run(8);
         },
         {"prepare 44100 128", "reset", "process 8"}},
    };
    for (const auto& c : cases) {
        ProbeInstance plug(withPrograms());
        c.steps(plug);
        EXPECT_EQ(plug.fx->log, c.log) << c.what;
    }
}

TEST(BlockCycle, MaxBlockSizeFollowsTheLongestBlock) {
    ProbeInstance plug;
    plug.run(512);
    EXPECT_EQ(plug.fx->maxBlockSize, 512);
    // A shorter block never lowers the size.
    plug.run(100);
    EXPECT_EQ(plug.fx->maxBlockSize, 512);
}

TEST(BlockCycle, EmptyBlockTouchesNothing) {
    ProbeInstance plug;
    EventList list;
    // A queued event shows whether the empty block used up the queue; it must still be there
    // afterwards.
    list.midi(0, 0x90, 60, 100);
    plug.dispatch(effProcessEvents, 0, 0, list.get());
    float buffer[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // One buffer serves as two channels of two samples each.
    float* outs[] = {buffer, buffer + 2};
    plug.run(nullptr, outs, 0);
    EXPECT_EQ(buffer[0], 0.5f);
    EXPECT_EQ(plug.fx->numMidiIn, 1);
    EXPECT_TRUE(plug.host.calls.empty());
}

TEST(BlockCycle, ClearsOnlyOutputsThatAreNotInputs) {
    constexpr int32_t kFrames = 4;
    // Two different values, so that a sample tells which kind of buffer it came from.
    constexpr float kIn = 0.5f, kStale = 0.7f;
    // An output is cleared only if it matches none of the inputs. Comparing it with the input of
    // the same channel would not do: in the crossed case output 0 is input 1, and clearing it
    // would wipe samples the effect has yet to read.
    struct {
        const char* what;
        bool inputsGiven;
        int out0;  // 0, 1: that input buffer; 2: a separate buffer; -1: null
        int out1;
        std::vector<float> seen;  // first sample of each output when process began
    } const cases[] = {
        {"in place", true, 0, 1, {kIn, kIn}},
        {"separate", true, 2, 2, {0.0f, 0.0f}},
        {"crossed in place", true, 1, 0, {kIn, kIn}},
        {"one in place, one null (a cleared stand-in)", true, 0, -1, {kIn, 0.0f}},
        {"no inputs at all", false, 2, 2, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        // One guard sample past the block in every buffer.
        std::vector<float> in0(kFrames + 1, kIn), in1(kFrames + 1, kIn);
        std::vector<float> sep0(kFrames + 1, kStale), sep1(kFrames + 1, kStale);
        float* ins[] = {in0.data(), in1.data()};
        // Each output brings its own separate buffer, so two outputs marked 2 do not share memory.
        auto pick = [&](int which, std::vector<float>& separate) -> float* {
            return which < 0 ? nullptr : which == 2 ? separate.data() : ins[which];
        };
        float* outs[] = {pick(c.out0, sep0), pick(c.out1, sep1)};
        ProbeInstance plug;
        plug.run(c.inputsGiven ? ins : nullptr, outs, kFrames);
        EXPECT_EQ(plug.fx->firstSamples, c.seen) << c.what;
        for (float* out : outs) {
            if (out == nullptr) continue;
            // Index kFrames is the guard sample, which must keep the value its buffer was filled
            // with.
            EXPECT_EQ(out[kFrames], out == sep0.data() || out == sep1.data() ? kStale : kIn) << c.what;
        }
    }
}

TEST(BlockCycle, ContextCarriesThePluginsChannelsAndRate) {
    ProbeInstance plug;
    rux::ProcessContext seen{};
    // Copied, so that the fields can be compared after the block has ended.
    plug.fx->onProcess = [&](rux::ProcessContext& context) { seen = context; };
    plug.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    float buffer[6] = {};
    float* ins[] = {buffer, buffer + 3};
    float* outs[] = {buffer, buffer + 3};
    plug.run(ins, outs, 3);
    // The host's own pointer arrays are passed on, not copies of them.
    EXPECT_EQ(seen.inputs, ins);
    EXPECT_EQ(seen.outputs, outs);
    EXPECT_EQ(seen.numInputs, 2);
    EXPECT_EQ(seen.numOutputs, 2);
    EXPECT_EQ(seen.numFrames, 3);
    EXPECT_EQ(seen.sampleRate, 48000.0);
    EXPECT_EQ(seen.numMidiEvents, 0);
    // The context points at the plug-in's event storage even when there are no events.
    EXPECT_EQ(seen.midiEvents, plug.fx->midiIn);
}
