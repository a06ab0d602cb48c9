// The records an effect receives for one block of audio.
#pragma once

#include <cstdint>

namespace rux {

// Capacity of each MIDI queue of a plug-in.
constexpr int kMaxMidiEvents = 1024;

// The host's transport state for one block. Every field keeps its default
// unless the host supplied it.
struct TransportInfo {
    bool valid = false;  // the host answered the time query
    bool playing = false;
    bool recording = false;
    bool cycleActive = false;
    bool tempoValid = false;
    bool ppqPositionValid = false;
    double tempo = 120.0;             // beats per minute
    double ppqPosition = 0.0;         // first frame of the block, in quarter notes
    double barStartPosition = 0.0;    // quarter notes
    double cycleStartPosition = 0.0;  // quarter notes
    double cycleEndPosition = 0.0;    // quarter notes
    double samplePosition = 0.0;      // first frame of the block, in samples
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
};

// A queued MIDI message.
struct MidiEvent {
    int32_t sampleOffset;  // frame within the block
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    uint8_t size;  // meaningful bytes, 1 to 3
};

// Bytes that belong to a MIDI message with this status byte. Running status
// (a data byte in the status position) is taken as a three-byte message.
uint8_t midiMessageSize(uint8_t status);

// What process() receives; valid for one call only.
struct ProcessContext {
    float** inputs;   // may be null; read only
    float** outputs;  // entries may be null or equal an input (in place)
    int32_t numInputs;
    int32_t numOutputs;
    int32_t numFrames;            // at least 1
    const MidiEvent* midiEvents;  // ordered by offset, clamped to the block
    int32_t numMidiEvents;
    double sampleRate;
    TransportInfo transport;
};

}  // namespace rux
