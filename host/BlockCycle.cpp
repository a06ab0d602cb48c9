// One block of audio from the host to the effect and back, and switching the
// plug-in on. Nothing here allocates, locks or calls the system.
#include <algorithm>

#include "framework/Plugin.h"
#include "host/FloatModeGuard.h"

namespace rux {

namespace {

bool isInput(const float* buffer, float* const* inputs, int32_t numInputs) {
    for (int32_t i = 0; inputs != nullptr && i < numInputs; ++i) {
        if (inputs[i] == buffer) return true;
    }
    return false;
}

}  // namespace

// Audio thread; numFrames is at least 1. The effect runs flushed to zero,
// prepare and reset included; every exit restores the host's mode.
void Plugin::processBlock(float** inputs, float** outputs, int32_t numFrames) {
    FloatModeGuard floatMode;
    if (!prepared) {
        prepare(sampleRate, maxBlockSize > 0 ? maxBlockSize : numFrames);
        prepared = true;
    }
    // Any number of program changes or restores since the last block: one reset.
    // The plain load first spares most blocks the locked exchange.
    if (resetRequested.load(std::memory_order_relaxed) && resetRequested.exchange(false, std::memory_order_acq_rel)) {
        reset();
    }
    // Remembered for the next preparation; the effect copes with this block.
    if (numFrames > maxBlockSize) maxBlockSize = numFrames;

    // Every field is assigned: zeroing the record first would cost a string
    // instruction on x86_64, slow to start for so few bytes.
    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = numInputs;
    context.numOutputs = numOutputs;
    context.numFrames = numFrames;
    orderIncoming(numFrames);
    context.midiEvents = midiIn;
    context.numMidiEvents = numMidiIn;
    context.sampleRate = sampleRate;
    context.transport = TransportInfo{};
    readTransport(context.transport);

    // An output that is also an input holds the audio to process in place.
    for (int32_t i = 0; i < numOutputs; ++i) {
        float* out = outputs[i];
        if (out != nullptr && !isInput(out, inputs, numInputs)) std::fill(out, out + numFrames, 0.0f);
    }

    numMidiOut = 0;
    process(context);
    numMidiIn = 0;
    sendMidiOut();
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
