// MIDI between a VST 2 host and the plug-in's queues: events from the host,
// taken in before a block, and those the effect produced, handed to the host
// after it. Fixed storage; nothing allocates.
#include <cstddef>
#include <cstring>

#include "host/BlockCycle.h"

namespace rux::vst2 {

// Control or audio thread, never during a block. Sysex and other event types
// are skipped; MIDI beyond the queue's capacity is dropped.
void receiveEvents(Plugin& plugin, const VstEvents* events) {
    if (events == nullptr || events->numEvents < 1) return;
    // The host's pointers run on past the list's two nominal slots; indexing
    // the declared array beyond them would be undefined, so they are
    // addressed from the whole record, as in sendMidiOut.
    const auto* slots = reinterpret_cast<VstEvent* const*>(reinterpret_cast<const unsigned char*>(events) +
                                                           offsetof(VstEvents, events));
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = slots[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        if (plugin.numMidiIn == kMaxMidiEvents) return;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        MidiEvent& queued = plugin.midiIn[plugin.numMidiIn++];
        queued.sampleOffset = midi->deltaFrames < 0 ? 0 : midi->deltaFrames;
        queued.status = static_cast<uint8_t>(midi->midiData[0]);
        queued.data1 = static_cast<uint8_t>(midi->midiData[1]);
        queued.data2 = static_cast<uint8_t>(midi->midiData[2]);
        queued.size = midiMessageSize(queued.status);
    }
}

// Audio thread, after process(). Offsets go out as the effect wrote them.
void sendMidiOut(HostRecord& record, Plugin& plugin) {
    const int32_t count = plugin.numMidiOut;
    if (record.hostCallback == nullptr || !plugin.sendsMidi) return;
    const MidiEvent* midiOut = plugin.midiOut;
    for (int32_t i = 0; i < count; ++i) {
        VstMidiEvent& out = record.vstMidiOut[i];
        std::memset(&out, 0, sizeof out);
        out.type = kVstMidiType;
        out.byteSize = sizeof(VstMidiEvent);
        out.deltaFrames = midiOut[i].sampleOffset;
        out.midiData[0] = static_cast<char>(midiOut[i].status);
        out.midiData[1] = static_cast<char>(midiOut[i].data1);
        out.midiData[2] = static_cast<char>(midiOut[i].data2);
        record.vstMidiOutPtrs[i] = reinterpret_cast<VstEvent*>(&out);
    }
    VstEventsOut& list = record.vstEventsOut;
    list.list.numEvents = count;
    list.list.reserved = 0;
    // The list's pointers run on from its two nominal slots into `more`;
    // addressed from the whole record, which holds all of them.
    auto* slots =
        reinterpret_cast<unsigned char*>(&list) + offsetof(VstEventsOut, list) + offsetof(VstEvents, events);
    std::memcpy(slots, record.vstMidiOutPtrs, sizeof(VstEvent*) * static_cast<size_t>(count));
    record.hostCallback(&record.effect, audioMasterProcessEvents, 0, 0, &list.list, 0.0f);
    plugin.numMidiOut = 0;
}

}  // namespace rux::vst2
