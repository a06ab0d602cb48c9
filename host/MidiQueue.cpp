// The two MIDI queues of a plug-in: events from the host, taken in before a
// block and ordered for it, and events the effect produces, handed to the host
// after the block. Fixed storage inside the plug-in object; nothing allocates.
#include <cstddef>
#include <cstring>

#include "framework/Plugin.h"

namespace rux {

namespace {

// Bytes that belong to a message with this status byte. Running status (a data
// byte in the status position) is taken as a three-byte message.
uint8_t messageSize(uint8_t status) {
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // program change, channel pressure
    if (status == 0xF2) return 3;                               // song position
    if ((status & 0xFD) == 0xF1) return 2;                      // time code quarter frame, song select
    return 1;
}

}  // namespace

// Control or audio thread, never during a block. Sysex and other event types
// are skipped; MIDI beyond the queue's capacity is dropped.
void Plugin::receiveEvents(const VstEvents* events) {
    if (events == nullptr || events->numEvents < 1) return;
    // The host's pointers run on past the list's two nominal slots; indexing
    // the declared array beyond them would be undefined, so they are
    // addressed from the whole record, as in sendMidiOut.
    const auto* slots = reinterpret_cast<VstEvent* const*>(reinterpret_cast<const unsigned char*>(events) +
                                                           offsetof(VstEvents, events));
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = slots[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        if (numMidiIn == kMaxMidiEvents) return;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        MidiEvent& queued = midiIn[numMidiIn++];
        queued.sampleOffset = midi->deltaFrames < 0 ? 0 : midi->deltaFrames;
        queued.status = static_cast<uint8_t>(midi->midiData[0]);
        queued.data1 = static_cast<uint8_t>(midi->midiData[1]);
        queued.data2 = static_cast<uint8_t>(midi->midiData[2]);
        queued.size = messageSize(queued.status);
    }
}

// Audio thread, at the start of a block. A stable insertion sort: hosts nearly
// always deliver in order, which costs one comparison per event. Late events
// land on the last frame, in arrival order.
void Plugin::orderIncoming(int32_t numFrames) {
    for (int32_t i = 1; i < numMidiIn; ++i) {
        const MidiEvent event = midiIn[i];
        int32_t j = i;
        for (; j > 0 && midiIn[j - 1].sampleOffset > event.sampleOffset; --j) midiIn[j] = midiIn[j - 1];
        midiIn[j] = event;
    }
    for (int32_t i = 0; i < numMidiIn; ++i) {
        if (midiIn[i].sampleOffset >= numFrames) midiIn[i].sampleOffset = numFrames - 1;
    }
}

// Audio thread, inside process().
bool Plugin::queueMidiOut(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2) {
    if (numMidiOut == kMaxMidiEvents) return false;
    midiOut[numMidiOut++] = MidiEvent{sampleOffset, status, data1, data2, messageSize(status)};
    return true;
}

// Audio thread, after process(). Offsets go out as the effect wrote them.
void Plugin::sendMidiOut() {
    const int32_t count = numMidiOut;
    if (count == 0 || hostCallback == nullptr || effect == nullptr || !sendsMidi) return;
    for (int32_t i = 0; i < count; ++i) {
        VstMidiEvent& out = vstMidiOut[i];
        std::memset(&out, 0, sizeof out);
        out.type = kVstMidiType;
        out.byteSize = sizeof(VstMidiEvent);
        out.deltaFrames = midiOut[i].sampleOffset;
        out.midiData[0] = static_cast<char>(midiOut[i].status);
        out.midiData[1] = static_cast<char>(midiOut[i].data1);
        out.midiData[2] = static_cast<char>(midiOut[i].data2);
        vstMidiOutPtrs[i] = reinterpret_cast<VstEvent*>(&out);
    }
    vstEventsOut.list.numEvents = count;
    vstEventsOut.list.reserved = 0;
    // The list's pointers run on from its two nominal slots into `more`;
    // addressed from the whole record, which holds all of them.
    auto* slots = reinterpret_cast<unsigned char*>(&vstEventsOut) + offsetof(VstEventsOut, list) +
                  offsetof(VstEvents, events);
    std::memcpy(slots, vstMidiOutPtrs, sizeof(VstEvent*) * static_cast<size_t>(count));
    hostCallback(effect, audioMasterProcessEvents, 0, 0, &vstEventsOut.list, 0.0f);
    numMidiOut = 0;
}

}  // namespace rux
