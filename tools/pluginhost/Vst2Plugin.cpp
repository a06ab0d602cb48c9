#include "pluginhost/Vst2Plugin.h"

#include <algorithm>

namespace pluginhost {

namespace {

constexpr double kSecondsPerMinute = 60.0;
// Far more host calls than a plug-in makes in one block (most make one time
// query): the log, cleared after each block, then never grows on the audio thread.
constexpr size_t kCallsPerBlock = 64;

vsthost::Instance opened(const vsthost::Library& library) {
    vsthost::Instance instance = library.instantiate();
    instance.dispatch(effOpen);
    return instance;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "<display> <label>", without the padding some plug-ins put around values.
std::string shown(const vsthost::Instance& instance, int index) {
    const std::string display = trimmed(instance.parameterDisplay(index));
    const std::string label = trimmed(instance.parameterLabel(index));
    return label.empty() ? display : display + " " + label;
}

}  // namespace

Vst2Plugin::Vst2Plugin(const std::string& path)
    : library_(path),
      instance_(opened(library_)),
      inputs_(instance_.numInputs()),
      outputs_(instance_.numOutputs()) {
    transport_.tempo = kTempo;
    transport_.timeSigNumerator = 4;
    transport_.timeSigDenominator = 4;
    transport_.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    instance_.log().reserve(kCallsPerBlock);
}

std::vector<ParameterRange> Vst2Plugin::ranges() const {
    const vsthost::Instance scratch = opened(library_);
    std::vector<ParameterRange> ranges;
    for (int32_t i = 0; i < scratch.numParams(); ++i) {
        scratch.setParameter(i, 0.0f);
        const std::string atZero = shown(scratch, i);
        scratch.setParameter(i, 1.0f);
        ranges.push_back({atZero, shown(scratch, i)});
    }
    return ranges;
}

void Vst2Plugin::prepare(double sampleRate, int32_t maxBlockSize) {
    transport_.sampleRate = sampleRate;
    instance_.setSampleRate(static_cast<float>(sampleRate));
    instance_.setBlockSize(maxBlockSize);
}

void Vst2Plugin::start() {
    instance_.resume();
    instance_.dispatch(effStartProcess);
}

void Vst2Plugin::stop() {
    instance_.dispatch(effStopProcess);
    instance_.suspend();
}

void Vst2Plugin::process(float* const* in, float* const* out, int32_t frames, int64_t position) {
    std::copy(in, in + inputs_.size(), inputs_.begin());
    std::copy(out, out + outputs_.size(), outputs_.begin());
    transport_.samplePos = static_cast<double>(position);
    transport_.ppqPos = transport_.samplePos / transport_.sampleRate * kTempo / kSecondsPerMinute;
    instance_.log().timeInfo = transport_;
    instance_.process(inputs_.data(), outputs_.data(), frames);
    // The log keeps one time query per block otherwise, for as long as the audio runs.
    instance_.log().clear();
}

}  // namespace pluginhost
