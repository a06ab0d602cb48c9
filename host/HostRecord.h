// The host record (AEffect) through which a host drives one plug-in instance,
// and what the binding keeps beside it for that instance.
#pragma once

#include <cstddef>
#include <memory>

#include "framework/Plugin.h"
#include "interfaces/Vst2.h"

namespace rux::vst2 {

// The host's list of outgoing events: a VstEvents record with room for a full
// queue of pointers behind its nominal two.
struct VstEventsOut {
    VstEvents list;
    VstEvent* more[kMaxMidiEvents];
};

static_assert(offsetof(VstEventsOut, more) ==
                  offsetof(VstEventsOut, list) + offsetof(VstEvents, events) + 2 * sizeof(VstEvent*),
              "the extra event pointers must follow the nominal two");

// One allocation per instance. The host holds the address of `effect`, which
// comes first, so the rest is found from it; effect.object is the plug-in.
struct HostRecord {
    AEffect effect;
    audioMasterCallback hostCallback;
    // The effect's outgoing MIDI as the host receives it.
    VstMidiEvent vstMidiOut[kMaxMidiEvents];
    VstEvent* vstMidiOutPtrs[kMaxMidiEvents];
    VstEventsOut vstEventsOut;
};

static_assert(offsetof(HostRecord, effect) == 0, "the host's pointer is the record's");

// The record around an AEffect that createHostRecord made.
inline HostRecord& hostRecordOf(AEffect* effect) {
    return *reinterpret_cast<HostRecord*>(effect);
}

// Wraps a constructed plug-in into a new host record that owns it until the
// host's effClose. Returns null, destroying the plug-in, when the record cannot
// be allocated. The record's counts are taken now and never updated.
AEffect* createHostRecord(std::unique_ptr<Plugin> plugin, audioMasterCallback hostCallback);

// effClose: destroys the plug-in behind the record, then the record itself.
void destroyHostRecord(AEffect* effect);

}  // namespace rux::vst2
