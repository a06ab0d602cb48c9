// rux::Plugin: the base class of an effect. It holds what a format binding
// needs to answer a host without knowing the effect: identity, channels,
// parameters and their values, programs, audio settings, the state chunk and
// the MIDI queues. An effect derives from it and overrides a few virtuals.
//
// Driving a plug-in from a binding. The VST 2 binding (host/) attaches a host
// record (`effect`, `hostCallback`); a binding for any other format leaves
// both null and uses only these operations, with the threads noted at each:
//   - set `sampleRate` and `maxBlockSize`, and `prepared = false` when either
//     changes; then `resume()` when the host switches processing on;
//   - parameters by index: set/getParameterNormalized, set/getParameterPlain,
//     getParameterText, and the definitions in `params`;
//   - programs: `programs`, setProgram, currentProgram;
//   - state: getChunk and setChunk, the same bytes in every format;
//   - audio: processBlock(inputs, outputs, numFrames) with numFrames >= 1 and
//     numInputs / numOutputs channel pointers (any may be null, or an output
//     the same as an input). With no host record attached the block asks no
//     host for its transport (the effect sees TransportInfo's defaults) and
//     hands no MIDI out.
// processBlock, resume and the MIDI queue live in the block cycle (host/,
// library vornout_host), which such a binding links.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ParamSpec.h"
#include "framework/ProcessContext.h"
#include "framework/Program.h"
#include "interfaces/Vst2.h"

namespace rux {

// One line "[plugin] <message>\n" on standard error.
void logDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The host's list of outgoing events: a VstEvents record with room for a full
// queue of pointers behind its nominal two.
struct VstEventsOut {
    VstEvents list;
    VstEvent* more[kMaxMidiEvents];
};

class Plugin {
public:
    Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    virtual ~Plugin() = default;

    // Audio thread (or the thread that switches the plug-in on), before the
    // first block and after every sample rate or block size change.
    virtual void prepare(double sampleRate, int maxBlockSize);
    // Audio thread (or the switching-on thread): clear state, jump to the
    // current parameter values.
    virtual void reset();
    // Audio thread: one block.
    virtual void process(ProcessContext& context) = 0;
    // Thread that changed the value; plain value as the parameter holds it.
    virtual void onParameterChanged(int index, float plainValue);
    // Control thread: bytes of the effect's own to append to the state chunk.
    virtual void getExtraState(std::vector<uint8_t>& out);
    // Control thread: the bytes getExtraState produced, on restore.
    virtual void setExtraState(const uint8_t* data, size_t size);
    // Control thread: write a display text and return true to replace the
    // standard one.
    virtual bool formatParameterValue(int index, std::string& text, float plainValue);

    // Parameters. Constructor only.
    int32_t addParameter(const ParamSpec& param);
    // Any thread. Out-of-range indices and NaN values are ignored.
    void setParameterNormalized(int index, float normalized);
    float getParameterNormalized(int index) const {
        if (index < 0 || index >= numParams()) return 0.0f;
        return paramValues[index]->load(std::memory_order_relaxed);
    }
    void setParameterPlain(int index, float plain);
    float getParameterPlain(int index) const;
    // Control thread; index must be in range.
    std::string getParameterText(int index);
    int32_t numParams() const { return static_cast<int32_t>(params.size()); }

    // Programs. addProgram in the constructor only; setProgram on a control
    // thread, requesting a reset before the next block.
    void addProgram(std::string programName, std::vector<float>&& values);
    void setProgram(int32_t index);
    int32_t numPrograms() const { return static_cast<int32_t>(programs.size()); }

    // State chunk, control thread. The returned buffer stays valid until the
    // next getChunk or destruction.
    const std::vector<uint8_t>& getChunk();
    bool setChunk(const void* data, intptr_t size);

    // Block cycle. resume on the thread that switches the plug-in on;
    // processBlock on the audio thread.
    void resume();
    void processBlock(float** inputs, float** outputs, int32_t numFrames);

    // MIDI and transport. receiveEvents must not overlap a block.
    void receiveEvents(const VstEvents* events);
    void orderIncoming(int32_t numFrames);
    void readTransport(TransportInfo& transport);
    void sendMidiOut();
    // Audio thread, inside process(): queue an event for the host. Returns
    // false and drops it when the queue is full.
    bool queueMidiOut(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2);

    AEffect* effect = nullptr;  // not owned
    audioMasterCallback hostCallback = nullptr;
    const char* name = nullptr;
    const char* vendor = nullptr;
    int32_t uniqueId = 0;
    int32_t version = 0;
    bool isSynth = false;
    int32_t numInputs = 2;
    int32_t numOutputs = 2;
    bool receivesMidi = false;
    bool sendsMidi = false;
    // True when process writes every frame of every output channel it is
    // given: the block cycle then leaves separate outputs to it rather than
    // clearing them first.
    bool overwritesOutputs = false;
    int32_t initialDelay = 0;
    int32_t tailSize = 0;
    std::vector<ParamSpec> params;
    // One heap cell per parameter, so a cell never moves while the list grows.
    std::vector<std::unique_ptr<std::atomic<float>>> paramValues;
    std::vector<Program> programs;
    // Written by effSetProgram and read by effGetProgram, possibly on two host
    // threads at once: a relaxed atomic like the parameter cells.
    std::atomic<int32_t> currentProgram{0};
    double sampleRate = 44100.0;
    int32_t maxBlockSize = 128;
    bool prepared = false;
    std::atomic<bool> resetRequested{false};
    std::vector<uint8_t> chunkBuffer;
    MidiEvent midiIn[kMaxMidiEvents] = {};
    int32_t numMidiIn = 0;
    MidiEvent midiOut[kMaxMidiEvents] = {};
    VstMidiEvent vstMidiOut[kMaxMidiEvents];
    VstEvent* vstMidiOutPtrs[kMaxMidiEvents];
    VstEventsOut vstEventsOut;
    int32_t numMidiOut = 0;
    // What the block cycle passes for channels the caller leaves out.
    static constexpr int32_t kMaxStandInChannels = 32;
    static constexpr int32_t kStandInFrames = 4096;
    float standInSilence[kStandInFrames] = {};
    float standInScratch[kStandInFrames];
    float* standInInputs[kMaxStandInChannels];
    float* standInOutputs[kMaxStandInChannels];

private:
    // processBlock's path for a block with a missing channel.
    void processWithStandIns(ProcessContext& context);
    // Store a value already known to be in 0..1, then notify the effect.
    void storeAndNotify(int index, float normalized);
};

static_assert(offsetof(VstEventsOut, more) ==
                  offsetof(VstEventsOut, list) + offsetof(VstEvents, events) + 2 * sizeof(VstEvent*),
              "the extra event pointers must follow the nominal two");
static_assert(std::atomic<float>::is_always_lock_free, "parameter cells must be lock-free");

}  // namespace rux
