// One block from a CLAP host: the audio between parameter events goes to the
// effect and the bypass crossfade in pieces, so that each event takes effect
// at the frame it is stamped with. Nothing here allocates, locks or calls the
// system.
#include <algorithm>

#include "clap/Instance.h"
#include "clap/ParamEvents.h"

namespace rux::clap {

namespace {

// The channels of a direction's first port; null where the host gives none
// (the effect then reads silence or writes to scratch).
struct Channels {
    float* data[kPortChannels] = {};

    Channels(const clap_audio_buffer_t* ports, uint32_t count) {
        if (ports == nullptr || count == 0 || ports[0].data32 == nullptr) return;
        const uint32_t channels = std::min(ports[0].channel_count, kPortChannels);
        for (uint32_t c = 0; c < channels; ++c) data[c] = ports[0].data32[c];
    }
};

// Frames [start, start + frames) of the block through the effect, faded
// towards the bypass switch as it stands now.
void runPiece(Instance& instance, const Channels& in, const Channels& out, uint32_t start, uint32_t frames) {
    float* inputs[kPortChannels];
    float* outputs[kPortChannels];
    for (uint32_t c = 0; c < kPortChannels; ++c) {
        inputs[c] = in.data[c] != nullptr ? in.data[c] + start : nullptr;
        outputs[c] = out.data[c] != nullptr ? out.data[c] + start : nullptr;
    }
    instance.bypass.setEnabled(!instance.bypassed.load(std::memory_order_relaxed));
    instance.bypass.run(*instance.plugin, inputs, outputs, frames);
}

}  // namespace

// Audio thread, while active. Events are taken in list order: one stamped
// before a frame already processed (out of order) applies at once, one
// stamped past the block applies after its last frame.
clap_process_status processBlock(const clap_plugin_t* record, const clap_process_t* process) {
    Instance* instance = instanceOf(record);
    if (instance == nullptr || process == nullptr || !instance->active) return CLAP_PROCESS_ERROR;
    const uint32_t frames = process->frames_count;
    const Channels in(process->audio_inputs, process->audio_inputs_count);
    const Channels out(process->audio_outputs, process->audio_outputs_count);
    if (process->audio_outputs != nullptr && process->audio_outputs_count > 0) {
        process->audio_outputs[0].constant_mask = 0;
    }
    try {
        const clap_input_events_t* events = process->in_events;
        const uint32_t count = eventCount(events);
        uint32_t done = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const clap_event_param_value_t* event = paramValueEvent(events->get(events, i));
            if (event == nullptr) continue;
            const uint32_t at = std::clamp(event->header.time, done, frames);
            runPiece(*instance, in, out, done, at - done);
            done = at;
            applyParamValue(*instance, *event);
        }
        runPiece(*instance, in, out, done, frames - done);
    } catch (...) {
        // The host's audio thread must go on; the next block tries again.
    }
    return CLAP_PROCESS_CONTINUE;
}

}  // namespace rux::clap
