// One plug-in instance as a host drives it: the dispatcher, the parameter
// routines and processReplacing of its AEffect, with the usual requests
// spelled out. Calls go straight through; nothing is cached or checked beyond
// what a careful host checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/Vst2.h"
#include "vsthost/HostCallbackLog.h"

namespace vsthost {

class Instance {
public:
    Instance(Instance&& other) noexcept;
    Instance& operator=(Instance&& other) noexcept;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    // Closes the instance if close() was not called.
    ~Instance();

    // The plug-in's record; valid until close().
    AEffect& effect() const { return *effect_; }
    // The log of the instance's host callback: the calls it made, and its answers.
    HostCallbackLog& log() const { return *log_; }
    // False once closed.
    bool isOpen() const { return effect_ != nullptr; }

    // One dispatcher request with all six arguments, the answer as returned.
    VstIntPtr dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;

    // Counts and flags from the record.
    int32_t numParams() const { return effect_->numParams; }
    int32_t numPrograms() const { return effect_->numPrograms; }
    int32_t numInputs() const { return effect_->numInputs; }
    int32_t numOutputs() const { return effect_->numOutputs; }

    // Identity texts (effGetEffectName, effGetVendorString, effGetProductString).
    std::string effectName() const { return text(effGetEffectName); }
    std::string vendorString() const { return text(effGetVendorString); }
    std::string productString() const { return text(effGetProductString); }
    // effCanDo: 1, -1 or 0.
    VstIntPtr canDo(const std::string& what) const;

    // Audio settings and switching (effSetSampleRate, effSetBlockSize,
    // effMainsChanged 1 and 0). The sample rate and block size are also what the
    // host callback answers from now on.
    void setSampleRate(float sampleRate);
    void setBlockSize(int32_t blockSize);
    void resume() const { dispatch(effMainsChanged, 0, 1); }
    void suspend() const { dispatch(effMainsChanged, 0, 0); }

    // Parameters: normalised values through the record's routines, texts through
    // the dispatcher.
    void setParameter(int32_t index, float value) const { effect_->setParameter(effect_, index, value); }
    float getParameter(int32_t index) const { return effect_->getParameter(effect_, index); }
    std::string parameterName(int32_t index) const { return text(effGetParamName, index); }
    std::string parameterLabel(int32_t index) const { return text(effGetParamLabel, index); }
    std::string parameterDisplay(int32_t index) const { return text(effGetParamDisplay, index); }
    // effString2Parameter: true when the plug-in took the text.
    bool setParameterText(int32_t index, const std::string& text) const;
    // effGetParameterProperties into `out`; false when refused.
    bool parameterProperties(int32_t index, VstParameterProperties& out) const;
    // effGetInputProperties / effGetOutputProperties into `out`; false when refused.
    bool inputProperties(int32_t index, VstPinProperties& out) const;
    bool outputProperties(int32_t index, VstPinProperties& out) const;

    // Programs (effSetProgram, effGetProgram, effGetProgramName,
    // effGetProgramNameIndexed; the latter gives "" when refused).
    void setProgram(int32_t index) const { dispatch(effSetProgram, 0, index); }
    int32_t program() const { return static_cast<int32_t>(dispatch(effGetProgram)); }
    std::string programName() const { return text(effGetProgramName); }
    std::string programName(int32_t index) const;

    // State (effGetChunk, effSetChunk): a copy of the plug-in's chunk, and a
    // restore that answers whether the plug-in accepted it. `program` selects the
    // single-program request (index 1) over the bank request (index 0).
    std::vector<uint8_t> getChunk(bool program = false) const;
    bool setChunk(const std::vector<uint8_t>& chunk, bool program = false) const;

    // processReplacing: `inputs` and `outputs` hold numInputs() and numOutputs()
    // channel pointers of `frames` samples each. Throws std::logic_error when the
    // plug-in has no processReplacing.
    void process(float** inputs, float** outputs, int32_t frames) const;

    // effClose; the record is gone afterwards. Does nothing when already closed.
    void close();

private:
    friend class Library;
    Instance(AEffect* effect, std::unique_ptr<HostCallbackLog> log, std::shared_ptr<void> library);

    // A text request answered into a zeroed buffer far larger than any limit.
    std::string text(int32_t opcode, int32_t index = 0) const;

    AEffect* effect_;
    std::unique_ptr<HostCallbackLog> log_;
    std::shared_ptr<void> library_;  // keeps the code loaded while the instance lives
};

}  // namespace vsthost
