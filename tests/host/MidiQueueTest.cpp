// MIDI from the host into a block, and from the effect back to the host.
#include <gtest/gtest.h>

#include "TestHost.h"

namespace {

// Offsets rise by one from `firstOffset`, so an offset identifies its event even in a long list;
// data1 cannot, since it wraps at 128 to stay a valid MIDI data byte.
EventList numbered(int count, int firstOffset = 0) {
    EventList list;
    for (int i = 0; i < count; ++i) list.midi(firstOffset + i, 0x90, static_cast<uint8_t>(i % 128), 100);
    return list;
}

}  // namespace

TEST(MidiIntake, QueueHoldsAtMost1024AndKeepsTheFirst) {
    struct {
        int already;
        int delivered;
        int queuedAfter;
    } const cases[] = {{0, 1500, 1024}, {1000, 50, 1024}, {0, 3, 3}};
    for (const auto& c : cases) {
        Instance<> plug;
        EventList first = numbered(c.already);
        EventList second = numbered(c.delivered, c.already);
        if (c.already > 0) {
            EXPECT_EQ(plug.dispatch(effProcessEvents, 0, 0, first.get()), 1);
        }
        // The answer is 1 even when part of the list is dropped, so the host cannot learn of the
        // overflow from it.
        EXPECT_EQ(plug.dispatch(effProcessEvents, 0, 0, second.get()), 1);
        ASSERT_EQ(plug.fx->numMidiIn, c.queuedAfter) << c.already << " + " << c.delivered;
        // Offsets count up in delivery order, so the last kept one tells which were dropped.
        EXPECT_EQ(plug.fx->midiIn[c.queuedAfter - 1].sampleOffset, c.queuedAfter - 1);
    }
}

TEST(MidiIntake, TakesOnlyMidiEntries) {
    Instance<> plug;
    EventList mixed;
    // The sysex and null entries stand before and between the MIDI ones, so skipping one must not
    // end the walk through the list.
    mixed.sysex().midi(1, 0x90, 60, 1).null().midi(2, 0x80, 60, 0);
    EXPECT_EQ(plug.dispatch(effProcessEvents, 0, 0, mixed.get()), 1);
    ASSERT_EQ(plug.fx->numMidiIn, 2);
    EXPECT_EQ(plug.fx->midiIn[0].status, 0x90);
    EXPECT_EQ(plug.fx->midiIn[1].status, 0x80);

    EventList empty;
    EXPECT_EQ(plug.dispatch(effProcessEvents, 0, 0, empty.get()), 1);
    // A null list is answered like an empty one, and both leave the two queued events in place.
    EXPECT_EQ(plug.dispatch(effProcessEvents, 0, 0, nullptr), 1);
    EXPECT_EQ(plug.fx->numMidiIn, 2);
}

TEST(MidiIntake, SizeFollowsTheStatusByte) {
    struct {
        uint8_t status;
        // Channel messages go by the high nibble, so 0xD5 has the size of 0xD0, while from 0xF0 up
        // each status has its own size. 0x40 is no status byte and gets the full 3.
        uint8_t size;
    } const cases[] = {{0x90, 3}, {0xB0, 3}, {0xE0, 3}, {0xC0, 2}, {0xD5, 2}, {0xF2, 3}, {0xF1, 2},
                       {0xF3, 2}, {0xF0, 1}, {0xF6, 1}, {0xF8, 1}, {0xFF, 1}, {0x40, 3}};
    Instance<> plug;
    EventList list;
    for (const auto& c : cases) list.midi(0, c.status, 1, 2);
    plug.dispatch(effProcessEvents, 0, 0, list.get());
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(plug.fx->midiIn[i].size, cases[i].size) << std::hex << int{cases[i].status};
        // Both data bytes are copied even where the size says they do not count.
        EXPECT_EQ(plug.fx->midiIn[i].data1, 1);
        EXPECT_EQ(plug.fx->midiIn[i].data2, 2);
    }
}

TEST(MidiIntake, BlockSeesEventsOrderedAndClampedThenEmptiesTheQueue) {
    struct {
        const char* what;
        int32_t frames;
        std::vector<int32_t> offsets;               // in arrival order; data1 is the arrival number
        std::vector<std::pair<int32_t, int>> seen;  // offset and arrival number, as process sees them
    } const cases[] = {
        {"stable sort", 64, {10, 5, 10, 0}, {{0, 3}, {5, 1}, {10, 0}, {10, 2}}},
        {"negative and late", 64, {70, -5, 100, 63}, {{0, 1}, {63, 3}, {63, 0}, {63, 2}}},
        {"one late event", 1, {7}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        Instance<> plug;
        EventList list;
        for (size_t i = 0; i < c.offsets.size(); ++i) list.midi(c.offsets[i], 0x90, static_cast<uint8_t>(i));
        plug.dispatch(effProcessEvents, 0, 0, list.get());
        plug.run(c.frames);
        std::vector<std::pair<int32_t, int>> seen;
        for (const rux::MidiEvent& e : plug.fx->midi) seen.push_back({e.sampleOffset, e.data1});
        EXPECT_EQ(seen, c.seen) << c.what;
        EXPECT_EQ(plug.fx->numMidiIn, 0) << c.what;
        // A second block without new events shows that the effect's view of the first block's
        // events is cleared too, not just the queue.
        plug.run(c.frames);
        EXPECT_TRUE(plug.fx->midi.empty()) << c.what << ": nothing is carried over";
    }
}

TEST(MidiIntake, SwitchingOnDiscardsWhatArrivedWhileOff) {
    Instance<> plug;
    EventList list = numbered(3);
    plug.dispatch(effProcessEvents, 0, 0, list.get());
    // The three events are still queued here; switching on has to drop them, or the next block
    // would deliver them.
    plug.dispatch(effMainsChanged, 0, 1);
    plug.run(16);
    EXPECT_TRUE(plug.fx->midi.empty());
}

TEST(MidiOutput, ReachesTheHostOnlyWhenTheEffectSendsMidi) {
    for (bool sends : {false, true}) {
        Instance<> plug;
        plug.fx->sendsMidi = sends;
        plug.fx->onProcess = [&](rux::ProcessContext&) {
            plug.fx->queueMidiOut(3, 0x90, 60, 100);
            plug.fx->queueMidiOut(1, 0x80, 61, 0);
        };
        plug.run(8);
        // Sending empties the queue. Without it both events are still there after the block, and
        // the host gets no call at all.
        EXPECT_EQ(plug.fx->numMidiOut, sends ? 0 : 2);
        if (!sends) {
            EXPECT_EQ(plug.host.count(audioMasterProcessEvents), 0);
            continue;
        }
        ASSERT_EQ(plug.host.sent.size(), 1u);
        const std::vector<VstMidiEvent>& list = plug.host.sent[0];
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].deltaFrames, 3) << "sent as queued, unsorted";
        EXPECT_EQ(list[1].deltaFrames, 1);
        for (const VstMidiEvent& e : list) {
            EXPECT_EQ(e.type, kVstMidiType);
            // 32 is the size of the whole event struct.
            EXPECT_EQ(e.byteSize, 32);
            EXPECT_EQ(e.flags | e.noteLength | e.noteOffset | e.midiData[3] | e.detune, 0);
        }
        // midiData holds plain chars, which may be signed; without the cast 0x90 could read as a
        // negative number and fail to match.
        EXPECT_EQ(static_cast<uint8_t>(list[0].midiData[0]), 0x90);
        EXPECT_EQ(list[0].midiData[1], 60);
        EXPECT_EQ(list[0].midiData[2], 100);
    }
}

TEST(MidiOutput, UnsentEventsNeverReachALaterBlock) {
    Instance<> plug;
    plug.fx->onProcess = [&](rux::ProcessContext&) { plug.fx->queueMidiOut(0, 0x90, 60, 100); };
    plug.run(8);
    plug.fx->sendsMidi = true;
    // The second block queues nothing itself, so anything sent now could only be the event left
    // from the first block, when sending was off.
    plug.fx->onProcess = nullptr;
    plug.run(8);
    EXPECT_EQ(plug.host.count(audioMasterProcessEvents), 0);
}

TEST(MidiOutput, QueueStopsAtCapacity) {
    Instance<> plug;
    plug.fx->sendsMidi = true;
    int accepted = 0;
    plug.fx->onProcess = [&](rux::ProcessContext&) {
        // queueMidiOut's result counts as 1 when the event is taken and 0 when the queue is full.
        // The last five are refused, so the highest offset sent is one below the capacity.
        for (int i = 0; i < rux::kMaxMidiEvents + 5; ++i) accepted += plug.fx->queueMidiOut(i, 0xF8, 0, 0);
    };
    plug.run(8);
    EXPECT_EQ(accepted, rux::kMaxMidiEvents);
    ASSERT_EQ(plug.host.sent.size(), 1u);
    EXPECT_EQ(plug.host.sent[0].size(), size_t{rux::kMaxMidiEvents});
    EXPECT_EQ(plug.host.sent[0].back().deltaFrames, rux::kMaxMidiEvents - 1);
}

TEST(MidiOutput, WithoutAHostCallbackNothingIsSent) {
    // `false` creates the instance without a host callback. The effect still wants to send, but
    // its event stays queued and the block must finish without calling through the missing
    // pointer.
    Instance<> plug(std::make_unique<ProbeEffect>(), false);
    plug.fx->sendsMidi = true;
    plug.fx->onProcess = [&](rux::ProcessContext&) { plug.fx->queueMidiOut(0, 0x90, 60, 100); };
    plug.run(8);
    EXPECT_EQ(plug.fx->numMidiOut, 1);
    EXPECT_TRUE(plug.host.calls.empty());
}
