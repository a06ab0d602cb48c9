// The plug-in's two MIDI queues: events from the host, ordered for the block
// they belong to, and events the effect produces for the host. Fixed storage
// inside the plug-in object; nothing allocates.
#include "framework/Plugin.h"

namespace rux {

uint8_t midiMessageSize(uint8_t status) {
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // program change, channel pressure
    if (status == 0xF2) return 3;                               // song position
    if ((status & 0xFD) == 0xF1) return 2;                      // time code quarter frame, song select
    return 1;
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
    midiOut[numMidiOut++] = MidiEvent{sampleOffset, status, data1, data2, midiMessageSize(status)};
    return true;
}

}  // namespace rux
