// One block from a VST 2 host: the framework's block cycle with what only this
// format has around it, the host's MIDI in and out and its transport.
#pragma once

#include "framework/Plugin.h"
#include "host/HostRecord.h"

namespace rux::vst2 {

// Audio thread; numFrames is at least 1. Every step of the framework's block,
// with the host's events ordered for it and its transport read before the
// effect runs, and the effect's events handed to the host after.
void processBlock(HostRecord& record, Plugin& plugin, float** inputs, float** outputs, int32_t numFrames);

// Control or audio thread, never during a block: the host's MIDI events into
// the plug-in's incoming queue.
void receiveEvents(Plugin& plugin, const VstEvents* events);
// Audio thread: the host's transport for this block, if it answers.
void readTransport(HostRecord& record, TransportInfo& transport);
// Audio thread, after process(), when the effect queued an event: its events
// to the host.
void sendMidiOut(HostRecord& record, Plugin& plugin);

}  // namespace rux::vst2
