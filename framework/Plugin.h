// rux::Plugin: the base class of an effect. It holds what any format binding
// needs to answer a host without knowing the effect: identity, channels,
// parameters and their values, programs, audio settings, the state chunk, the
// MIDI queues and the block cycle. An effect derives from it and overrides a
// few virtuals. Nothing here knows a plug-in format.
//
// Driving a plug-in from a binding, with the threads noted at each:
//   - audio settings: setAudioSettings, while no block runs; then `resume()`
//     when the host switches processing on;
//   - parameters by index: set/getParameterNormalized, set/getParameterPlain,
//     getParameterText and parameterText, the definitions in `params`;
//     values typed by a user through readParameterText (ParamText.h);
//   - programs: `programs`, setProgram, currentProgram;
//   - state: getChunk and setChunk, the same bytes in every format;
//   - audio: processAudio(inputs, outputs, numFrames), any number of frames,
//     numInputs / numOutputs channel pointers (any may be null, or an output
//     the same as an input). The effect sees TransportInfo's defaults and no
//     MIDI; a binding that has MIDI or a transport runs the steps itself:
//     beginBlock, then runBlock with its own context (as the VST 2 binding
//     does, host/BlockCycle.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ParamSpec.h"
#include "framework/ProcessContext.h"
#include "framework/Program.h"

namespace rux {

// One line "[plugin] <message>\n" on standard error.
void logDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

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
    // Control thread; index must be in range. The current value's text, or
    // that of a plain value, as the effect shows it (without the unit).
    std::string getParameterText(int index);
    std::string parameterText(int index, float plainValue);
    // The same followed by the unit, for formats that have no field for it.
    std::string parameterTextWithUnit(int index, float plainValue);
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
    // The state of a format that has the bypass switch: the chunk with one
    // more entry, the switch's, after the parameters'. The VST 2 edition skips
    // that entry as it skips any id it does not know; a chunk without it (a
    // VST 2 edition's, or one saved before formats kept the switch) restores
    // the switch to off. `bypassed` is set only when the state is taken.
    const std::vector<uint8_t>& getChunkWithBypass(bool bypassed);
    bool setChunkWithBypass(const void* data, intptr_t size, bool& bypassed);
    // Far above any chunk an effect of this family writes: a format that
    // reads the state from a stream takes no more than this.
    static constexpr size_t kMaxChunkBytes = size_t{1} << 20;

    // Audio settings, on a control thread while no block runs: the sample
    // rate (kMinSampleRate to kMaxSampleRate) and the most frames a block
    // will have (at least 1; more than a block cycle takes at once is taken
    // as that). False, and nothing changed, for anything else. The effect is
    // prepared for them at the next resume or block. (The VST 2 binding
    // stores what its host sends as it comes, unchecked, as hosts expect.)
    bool setAudioSettings(double rate, int64_t maxBlockFrames);
    static constexpr double kMinSampleRate = 1000.0;
    static constexpr double kMaxSampleRate = 3072000.0;

    // Block cycle (BlockCycle.cpp). resume on the thread that switches the
    // plug-in on: prepare if needed, then reset. The rest on the audio thread.
    void resume();
    // A whole block: flushed to zero, in pieces of at most
    // kMaxBlockCycleFrames frames, each through beginBlock and runBlock.
    void processAudio(float** inputs, float** outputs, uint64_t numFrames);
    // The steps of one block of 1 to kMaxBlockCycleFrames frames, for a
    // binding that runs them itself inside its own FloatModeGuard: prepare if
    // needed, take a pending reset, remember a longer block ...
    void beginBlock(int32_t numFrames);
    // ... then the effect on the context: outputs that are not inputs cleared
    // (unless the effect writes every frame), missing channels stood in for.
    void runBlock(ProcessContext& context);
    static constexpr int32_t kMaxBlockCycleFrames = 0x7fffffff;

    // MIDI. orderIncoming: audio thread, before a block.
    void orderIncoming(int32_t numFrames);
    // Audio thread, inside process(): queue an event for the host. Returns
    // false and drops it when the queue is full.
    bool queueMidiOut(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2);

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
    // The formats' own bypass switch (ParamRole::Bypass), which the effect
    // declares beside its parameters in its constructor; none when absent.
    std::optional<ParamSpec> bypassSwitch;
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
    int32_t numMidiOut = 0;
    // What the block cycle passes for channels the caller leaves out.
    static constexpr int32_t kMaxStandInChannels = 32;
    static constexpr int32_t kStandInFrames = 4096;
    float standInSilence[kStandInFrames] = {};
    float standInScratch[kStandInFrames];
    float* standInInputs[kMaxStandInChannels];
    float* standInOutputs[kMaxStandInChannels];

private:
    // runBlock's path for a block with a missing channel.
    void processWithStandIns(ProcessContext& context);
    void clearSeparateOutputs(const ProcessContext& context);
    // Store a value already known to be in 0..1, then notify the effect.
    void storeAndNotify(int index, float normalized);
    // The chunk, with the bypass switch's entry when `bypass` is given.
    const std::vector<uint8_t>& writeChunk(const float* bypass);
    // Restores a chunk; the bypass switch's entry, when `bypass` is given and
    // the chunk has one, goes there.
    bool readChunk(const void* data, intptr_t size, float* bypass);
};

static_assert(std::atomic<float>::is_always_lock_free, "parameter cells must be lock-free");

}  // namespace rux
