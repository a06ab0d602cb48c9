// A VST 2 plug-in file as a Plugin: one instance, opened (effOpen), driven
// through the dispatcher, with the transport playing at a fixed tempo from
// the first frame on.
#pragma once

#include "pluginhost/Plugin.h"
#include "vsthost/Instance.h"
#include "vsthost/Library.h"

namespace pluginhost {

class Vst2Plugin : public Plugin {
public:
    // What every block's time query is answered with: playing at this tempo in 4/4.
    static constexpr double kTempo = 120.0;

    // Loads the file and opens an instance. Throws vsthost::LoadError when
    // the file is no VST 2 plug-in or refuses to be created.
    explicit Vst2Plugin(const std::string& path);

    // The format's own requests: identity and flags.
    vsthost::Instance& instance() { return instance_; }
    const vsthost::Instance& instance() const { return instance_; }
    const vsthost::Library& library() const { return library_; }

    std::string format() const override { return "VST 2"; }
    std::string name() const override { return instance_.effectName(); }
    int numInputs() const override { return instance_.numInputs(); }
    int numOutputs() const override { return instance_.numOutputs(); }

    int numParameters() const override { return instance_.numParams(); }
    std::string parameterName(int index) const override { return instance_.parameterName(index); }
    std::string parameterUnit(int index) const override { return instance_.parameterLabel(index); }
    std::string parameterDisplay(int index) const override { return instance_.parameterDisplay(index); }
    float normalizedValue(int index) const override { return instance_.getParameter(index); }
    void setNormalizedValue(int index, float value) override { instance_.setParameter(index, value); }
    bool setValueText(int index, const std::string& text) override {
        return instance_.setParameterText(index, text);
    }
    // Read from a second instance, set to 0 and 1.
    std::vector<ParameterRange> ranges() const override;

    int numPrograms() const override { return instance_.numPrograms(); }
    std::string programName(int index) const override { return instance_.programName(index); }
    void setProgram(int index) override { instance_.setProgram(index); }

    // The bank chunk (effGetChunk, effSetChunk) of plug-ins with effFlagsProgramChunks.
    bool hasState() const override { return (instance_.effect().flags & effFlagsProgramChunks) != 0; }
    std::vector<uint8_t> saveState() override { return instance_.getChunk(); }
    bool loadState(const std::vector<uint8_t>& bytes) override { return instance_.setChunk(bytes); }

    void prepare(double sampleRate, int32_t maxBlockSize) override;
    // effMainsChanged 1, then effStartProcess; effStopProcess, then effMainsChanged 0.
    void start() override;
    void stop() override;
    void process(float* const* in, float* const* out, int32_t frames, int64_t position) override;

private:
    vsthost::Library library_;
    vsthost::Instance instance_;
    std::vector<float*> inputs_, outputs_;  // processReplacing takes pointers it may write
    VstTimeInfo transport_{};
};

}  // namespace pluginhost
