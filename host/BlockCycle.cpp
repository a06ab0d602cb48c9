// One block of audio from a VST 2 host to the effect and back. Nothing here
// allocates, locks or calls the system.
#include "host/BlockCycle.h"

#include "framework/FloatModeGuard.h"

namespace rux::vst2 {

// The effect runs flushed to zero, prepare and reset included; every exit
// restores the host's mode.
void processBlock(HostRecord& record, Plugin& plugin, float** inputs, float** outputs, int32_t numFrames) {
    FloatModeGuard floatMode;
    plugin.beginBlock(numFrames);

    // Every field is assigned: zeroing the record first would cost a string
    // instruction on x86_64, slow to start for so few bytes.
    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = plugin.numInputs;
    context.numOutputs = plugin.numOutputs;
    context.numFrames = numFrames;
    // Most blocks have no MIDI either way, and then nothing to order or send.
    if (plugin.numMidiIn > 0) plugin.orderIncoming(numFrames);
    context.midiEvents = plugin.midiIn;
    context.numMidiEvents = plugin.numMidiIn;
    context.sampleRate = plugin.sampleRate;
    context.transport = TransportInfo{};
    readTransport(record, context.transport);

    plugin.runBlock(context);
    plugin.numMidiIn = 0;
    if (plugin.numMidiOut > 0) sendMidiOut(record, plugin);
}

}  // namespace rux::vst2
