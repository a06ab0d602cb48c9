#include "EffectProbe.h"

#include <algorithm>
#include <cmath>

#include "ToolError.h"

namespace vornhost {

namespace {

constexpr int kBlockSize = 512;

}  // namespace

EffectProbe::EffectProbe(const std::string& plugin, const std::optional<ParamSetting>& setting)
    : plugin_(plugin), settingText_("as loaded") {
    vsthost::Instance& instance = plugin_.instance();
    if (instance.numInputs() < 1 || instance.numOutputs() < 1) {
        throw ToolError(ExitCode::PluginRefused, label() + " has " + std::to_string(instance.numInputs()) +
                                                     " audio inputs and " +
                                                     std::to_string(instance.numOutputs()) +
                                                     " outputs; only an effect can be analysed");
    }
    instance.setSampleRate(static_cast<float>(kSampleRate));
    instance.setBlockSize(kBlockSize);
    if (setting) {
        const int32_t index = plugin_.apply(*setting);
        settingText_ = trimmed(instance.parameterName(index)) + " " + plugin_.valueText(index);
    }
    instance.resume();
    instance.dispatch(effStartProcess);
}

EffectProbe::~EffectProbe() {
    vsthost::Instance& instance = plugin_.instance();
    instance.dispatch(effStopProcess);
    instance.suspend();
}

std::vector<float> EffectProbe::process(const std::vector<float>& input) {
    vsthost::Instance& instance = plugin_.instance();
    std::vector<float> output(input.size());
    std::vector<std::vector<float>> ins(instance.numInputs(), std::vector<float>(kBlockSize));
    std::vector<std::vector<float>> outs(instance.numOutputs(), std::vector<float>(kBlockSize));
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : ins) inPointers.push_back(channel.data());
    for (auto& channel : outs) outPointers.push_back(channel.data());
    for (size_t done = 0; done < input.size();) {
        const size_t frames = std::min<size_t>(kBlockSize, input.size() - done);
        for (auto& channel : ins) std::copy_n(input.begin() + done, frames, channel.begin());
        // Playing from the start at 120 BPM, for plug-ins that follow the transport.
        VstTimeInfo time{};
        time.samplePos = static_cast<double>(position_);
        time.sampleRate = kSampleRate;
        time.tempo = 120.0;
        time.ppqPos = time.samplePos / kSampleRate * 2.0;
        time.timeSigNumerator = 4;
        time.timeSigDenominator = 4;
        time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
        instance.log().timeInfo = time;
        instance.process(inPointers.data(), outPointers.data(), static_cast<int32_t>(frames));
        instance.log().clear();
        for (size_t i = 0; i < frames; ++i) {
            if (!std::isfinite(outs[0][i])) {
                throw ToolError(ExitCode::Failure, label() + " at " + settingText_ +
                                                       " put out a non-finite sample at frame " +
                                                       std::to_string(position_ + static_cast<int64_t>(i)));
            }
        }
        std::copy_n(outs[0].begin(), frames, output.begin() + done);
        done += frames;
        position_ += static_cast<int64_t>(frames);
    }
    return output;
}

}  // namespace vornhost
