// The host's transport state for one block, read once at its start.
#include "host/BlockCycle.h"

namespace rux::vst2 {

namespace {

// What the time query asks the host to fill in.
constexpr VstIntPtr kTimeRequest =
    kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;

}  // namespace

// Audio thread. Fields the host leaves unflagged keep their defaults; the host's
// record is copied at once and no pointer to it is kept.
void readTransport(HostRecord& record, TransportInfo& transport) {
    if (record.hostCallback == nullptr) return;
    const VstIntPtr answer =
        record.hostCallback(&record.effect, audioMasterGetTime, 0, kTimeRequest, nullptr, 0.0f);
    if (answer == 0) return;
    const auto& time = *reinterpret_cast<const VstTimeInfo*>(answer);
    const int32_t flags = time.flags;
    transport.valid = true;
    transport.playing = (flags & kVstTransportPlaying) != 0;
    transport.recording = (flags & kVstTransportRecording) != 0;
    transport.cycleActive = (flags & kVstTransportCycleActive) != 0;
    transport.tempoValid = (flags & kVstTempoValid) != 0;
    if (transport.tempoValid) transport.tempo = time.tempo;
    transport.ppqPositionValid = (flags & kVstPpqPosValid) != 0;
    if (transport.ppqPositionValid) transport.ppqPosition = time.ppqPos;
    if (flags & kVstBarsValid) transport.barStartPosition = time.barStartPos;
    if (flags & kVstCyclePosValid) {
        transport.cycleStartPosition = time.cycleStartPos;
        transport.cycleEndPosition = time.cycleEndPos;
    }
    if (flags & kVstTimeSigValid) {
        transport.timeSigNumerator = time.timeSigNumerator;
        transport.timeSigDenominator = time.timeSigDenominator;
    }
    transport.samplePosition = time.samplePos;
}

}  // namespace rux::vst2
