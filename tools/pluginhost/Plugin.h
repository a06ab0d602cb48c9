// One plug-in instance of any format, as an offline host drives it: audio
// ports, parameters by index, programs or presets, and planar audio a block at
// a time. Each format's binding fills it in; the tool knows no format beyond.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pluginhost {

// A parameter's ends as the plug-in shows them ("<value> <unit>"), at its
// lowest and highest value (the normalised values 0 and 1).
struct ParameterRange {
    std::string atZero;
    std::string atOne;
};

class Plugin {
public:
    virtual ~Plugin() = default;

    // "VST 2", "VST 3", "LV2", "CLAP" or "LADSPA".
    virtual std::string format() const = 0;
    // The plug-in's name, "" when it gives none.
    virtual std::string name() const = 0;
    // Audio channels in and out, over all ports.
    virtual int numInputs() const = 0;
    virtual int numOutputs() const = 0;

    virtual int numParameters() const = 0;
    virtual std::string parameterName(int index) const = 0;
    // The unit shown after the value, "" when the value text carries its own.
    virtual std::string parameterUnit(int index) const = 0;
    // The current value as the plug-in shows it, without the unit that
    // parameterUnit gives.
    virtual std::string parameterDisplay(int index) const = 0;
    // The current value from 0 (lowest) to 1 (highest).
    virtual float normalizedValue(int index) const = 0;
    virtual void setNormalizedValue(int index, float value) = 0;
    // Sets the value from text as a user types it; false when the plug-in
    // does not take it.
    virtual bool setValueText(int index, const std::string& text) = 0;
    // Every parameter's ends, leaving the current values as they are.
    virtual std::vector<ParameterRange> ranges() const = 0;

    // Programs (VST 2) or presets (LV2).
    virtual int numPrograms() const = 0;
    virtual std::string programName(int index) const = 0;
    virtual void setProgram(int index) = 0;

    // The plug-in's state as one block of bytes (a VST 2 chunk, a CLAP state
    // stream), for the plug-ins that keep one.
    virtual bool hasState() const = 0;
    // Empty when the plug-in gives none.
    virtual std::vector<uint8_t> saveState() = 0;
    // False when the plug-in refuses the bytes.
    virtual bool loadState(const std::vector<uint8_t>& bytes) = 0;

    // Sample rate and largest block, set while the plug-in is switched off.
    virtual void prepare(double sampleRate, int32_t maxBlockSize) = 0;
    // Switches the plug-in on for processing, and off again.
    virtual void start() = 0;
    virtual void stop() = 0;
    // One block of at most the prepared size: in[c] for each input channel,
    // out[c] for each output, `frames` samples each; `position` is the frame
    // the block starts at, counted from the first.
    virtual void process(float* const* in, float* const* out, int32_t frames, int64_t position) = 0;
};

}  // namespace pluginhost
