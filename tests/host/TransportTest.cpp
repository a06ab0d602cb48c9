// The host's transport state as the effect sees it for one block.
#include <gtest/gtest.h>

#include "TestHost.h"

namespace {

// Every field is filled whatever `flags` says, with values that differ from the ones expected for
// a locked field, such as 7/8 against 4/4. A field copied without its flag being set therefore
// shows up as a mismatch.
VstTimeInfo hostTime(int32_t flags) {
    VstTimeInfo t{};
    t.samplePos = 96000.0;
    t.sampleRate = 48000.0;
    t.ppqPos = 8.5;
    t.tempo = 97.0;
    t.barStartPos = 8.0;
    t.cycleStartPos = 4.0;
    t.cycleEndPos = 12.0;
    t.timeSigNumerator = 7;
    t.timeSigDenominator = 8;
    t.flags = flags;
    return t;
}

}  // namespace

// Sample position has no validity flag among those used here, so the partial case already expects
// 96000 while ppq, bar and cycle positions stay 0 and the meter stays 4/4.
TEST(Transport, HostFlagsUnlockFieldsAndEverythingElseKeepsItsDefault) {
    const VstTimeInfo partial = hostTime(kVstTempoValid | kVstTransportPlaying);
    const VstTimeInfo full =
        hostTime(kVstTransportPlaying | kVstTransportRecording | kVstTransportCycleActive | kVstTempoValid |
                 kVstPpqPosValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid);
    // Members of `expected` are filled by position, so reordering the fields of
    // `rux::TransportInfo` changes what these rows mean.
    struct {
        const char* what;
        bool withHost;
        const VstTimeInfo* answer;
        rux::TransportInfo expected;
    } const cases[] = {
        {"no host callback", false, nullptr, {}},
        {"host answers null", true, nullptr, {}},
        {"tempo and playing only",
         true,
         &partial,
         {true, true, false, false, true, false, 97.0, 0.0, 0.0, 0.0, 0.0, 96000.0, 4, 4}},
        {"everything",
         true,
         &full,
         {true, true, true, true, true, true, 97.0, 8.5, 8.0, 4.0, 12.0, 96000.0, 7, 8}},
    };
    for (const auto& c : cases) {
        // Each case gets a new instance, so no transport state from the previous row can satisfy
        // the next one.
        Instance<> plug(std::make_unique<ProbeEffect>(), c.withHost);
        plug.host.time = c.answer;
        plug.run(4);
        const rux::TransportInfo& t = plug.fx->transport;
        const rux::TransportInfo& e = c.expected;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.valid, e.valid);
        EXPECT_EQ(t.playing, e.playing);
        EXPECT_EQ(t.recording, e.recording);
        EXPECT_EQ(t.cycleActive, e.cycleActive);
        EXPECT_EQ(t.tempoValid, e.tempoValid);
        EXPECT_EQ(t.ppqPositionValid, e.ppqPositionValid);
        EXPECT_EQ(t.tempo, e.tempo);
        EXPECT_EQ(t.ppqPosition, e.ppqPosition);
        EXPECT_EQ(t.barStartPosition, e.barStartPosition);
        EXPECT_EQ(t.cycleStartPosition, e.cycleStartPosition);
        EXPECT_EQ(t.cycleEndPosition, e.cycleEndPosition);
        EXPECT_EQ(t.samplePosition, e.samplePosition);
        EXPECT_EQ(t.timeSigNumerator, e.timeSigNumerator);
        EXPECT_EQ(t.timeSigDenominator, e.timeSigDenominator);
        // The block must still reach the effect with its 4 frames, even when there is no callback
        // or the host answers null.
        EXPECT_EQ(plug.fx->log.back(), "process 4");
    }
}

TEST(Transport, OneQueryPerBlockAskingForPositionTempoBarsCycleAndMeter) {
    Instance<> plug;
    plug.run(4);
    plug.run(4);
    // Two blocks must leave exactly two recorded calls, so a second query within a block or any
    // other recorded callback fails here.
    ASSERT_EQ(plug.host.calls.size(), 2u);
    for (const TestHost::Call& call : plug.host.calls) {
        EXPECT_EQ(call.opcode, audioMasterGetTime);
        EXPECT_EQ(call.index, 0);
        // The mask is the sum of the VST 2 request flags: ppq position 0x200, tempo 0x400, bars
        // 0x800, cycle 0x1000 and time signature 0x2000 give 0x3e00. A request for one more field
        // changes the number.
        EXPECT_EQ(call.value, 0x3e00);
    }
}
