// The block cycle every format shares: switching the plug-in on, and one
// block of audio from the binding to the effect and back. Nothing here
// allocates, locks or calls the system.
#include <algorithm>

#include "framework/FloatModeGuard.h"
#include "framework/Plugin.h"

namespace rux {

namespace {

bool isInput(const float* buffer, float* const* inputs, int32_t numInputs) {
    for (int32_t i = 0; inputs != nullptr && i < numInputs; ++i) {
        if (inputs[i] == buffer) return true;
    }
    return false;
}

// The channels `frames` frames on, into `moved`; null stays null.
float** movedOn(float** channels, int32_t count, uint64_t frames, float** moved) {
    if (channels == nullptr) return nullptr;
    for (int32_t i = 0; i < count; ++i) moved[i] = channels[i] != nullptr ? channels[i] + frames : nullptr;
    return moved;
}

}  // namespace

// Audio thread; numFrames is 1 to kMaxBlockCycleFrames.
void Plugin::beginBlock(int32_t numFrames) {
    if (!prepared) {
        prepare(sampleRate, maxBlockSize > 0 ? maxBlockSize : numFrames);
        prepared = true;
    }
    // Any number of program changes or restores since the last block: one reset.
    // The plain load first spares most blocks the locked exchange.
    if (resetRequested.load(std::memory_order_relaxed) &&
        resetRequested.exchange(false, std::memory_order_acq_rel)) {
        reset();
    }
    // Remembered for the next preparation; the effect copes with this block.
    if (numFrames > maxBlockSize) maxBlockSize = numFrames;
}

// Audio thread.
void Plugin::runBlock(ProcessContext& context) {
    float** const inputs = context.inputs;
    float** const outputs = context.outputs;
    if (!overwritesOutputs) clearSeparateOutputs(context);
    bool complete = inputs != nullptr && outputs != nullptr;
    for (int32_t i = 0; complete && i < numOutputs; ++i) complete = outputs[i] != nullptr;
    for (int32_t i = 0; complete && i < numInputs; ++i) complete = inputs[i] != nullptr;

    numMidiOut = 0;
    if (complete) {
        process(context);
    } else {
        processWithStandIns(context);
    }
}

// Audio thread: silence in every output the effect may leave as it is; an
// output that is also an input holds the audio to process in place. Kept out
// of line, so that runBlock, for an effect that overwrites its outputs, is
// a few checks before the effect.
[[gnu::noinline]] void Plugin::clearSeparateOutputs(const ProcessContext& context) {
    float** const outputs = context.outputs;
    for (int32_t i = 0; outputs != nullptr && i < numOutputs; ++i) {
        float* out = outputs[i];
        if (out != nullptr && !isInput(out, context.inputs, numInputs))
            std::fill(out, out + context.numFrames, 0.0f);
    }
}

// Audio thread. Blocks longer than the cycle's frame count go through in
// pieces, each with its channels moved on; no format has MIDI or a transport
// here. The effect runs flushed to zero, prepare and reset included; every
// exit restores the host's mode.
void Plugin::processAudio(float** inputs, float** outputs, uint64_t numFrames) {
    FloatModeGuard floatMode;
    float* pieceInputs[kMaxStandInChannels];
    float* pieceOutputs[kMaxStandInChannels];
    for (uint64_t done = 0; done < numFrames;) {
        const auto frames = static_cast<int32_t>(std::min<uint64_t>(numFrames - done, kMaxBlockCycleFrames));
        float** in = inputs;
        float** out = outputs;
        if (done > 0) {
            in = movedOn(inputs, std::min(numInputs, kMaxStandInChannels), done, pieceInputs);
            out = movedOn(outputs, std::min(numOutputs, kMaxStandInChannels), done, pieceOutputs);
        }
        beginBlock(frames);
        // Every field is assigned: zeroing the record first would cost a
        // string instruction on x86_64, slow to start for so few bytes.
        ProcessContext context;
        context.inputs = in;
        context.outputs = out;
        context.numInputs = numInputs;
        context.numOutputs = numOutputs;
        context.numFrames = frames;
        context.midiEvents = midiIn;
        context.numMidiEvents = 0;
        context.sampleRate = sampleRate;
        context.transport = TransportInfo{};
        runBlock(context);
        done += static_cast<uint64_t>(frames);
    }
}

// A block in which the host left out a channel or a whole channel array, in
// pieces of at most kStandInFrames frames: a missing input reads silence and
// a missing output is written to scratch that nobody reads. MIDI in and out,
// and the transport positions while it plays, follow each piece.
void Plugin::processWithStandIns(ProcessContext& context) {
    float** const inputs = context.inputs;
    float** const outputs = context.outputs;
    const int32_t numFrames = context.numFrames;
    const TransportInfo transport = context.transport;
    context.inputs = standInInputs;
    context.outputs = standInOutputs;
    context.numInputs = std::min(numInputs, kMaxStandInChannels);
    context.numOutputs = std::min(numOutputs, kMaxStandInChannels);
    MidiEvent* events = midiIn;
    int32_t eventsLeft = context.numMidiEvents;
    for (int32_t start = 0; start < numFrames; start += kStandInFrames) {
        const int32_t frames = std::min(kStandInFrames, numFrames - start);
        for (int32_t i = 0; i < context.numInputs; ++i) {
            float* in = inputs != nullptr ? inputs[i] : nullptr;
            standInInputs[i] = in != nullptr ? in + start : standInSilence;
        }
        for (int32_t i = 0; i < context.numOutputs; ++i) {
            float* out = outputs != nullptr ? outputs[i] : nullptr;
            standInOutputs[i] = out != nullptr ? out + start : standInScratch;
        }
        std::fill(standInScratch, standInScratch + frames, 0.0f);

        int32_t pieceEvents = 0;
        for (; pieceEvents < eventsLeft && events[pieceEvents].sampleOffset < start + frames; ++pieceEvents) {
            events[pieceEvents].sampleOffset -= start;
        }
        context.midiEvents = events;
        context.numMidiEvents = pieceEvents;
        events += pieceEvents;
        eventsLeft -= pieceEvents;

        context.numFrames = frames;
        context.transport = transport;
        if (transport.playing) {
            context.transport.samplePosition += start;
            context.transport.ppqPosition += start / context.sampleRate * (transport.tempo / 60.0);
        }

        const int32_t firstOut = numMidiOut;
        process(context);
        for (int32_t i = firstOut; i < numMidiOut; ++i) midiOut[i].sampleOffset += start;
    }
}

// The thread that switches the plug-in on. MIDI that arrived while it was off
// is stale.
void Plugin::resume() {
    if (!prepared) {
        prepare(sampleRate, maxBlockSize);
        prepared = true;
    }
    reset();
    numMidiIn = 0;
}

}  // namespace rux
