/*
 * Sets up one plug-in for measurement and runs mono test signals through it. The constructor
 * follows a fixed order: load, check the audio ports, prepare the processor, apply the setting,
 * start. After that process() may be called repeatedly, each call going on from the state the last
 * one left.
 */
#include "analysis/EffectProbe.h"

#include <cmath>

#include "ToolError.h"

namespace vornhost {

namespace {

constexpr int kBlockSize = 512;

// The plug-in, once it is known to have an audio input and output.
pluginhost::Plugin& requireEffect(LoadedPlugin& plugin) {
    // Called while processor_ is being initialised, so an unsuitable plug-in is refused before a
    // processor exists for it. This relies on plugin_ being declared before processor_.
    pluginhost::Plugin& instance = plugin.plugin();
    if (instance.numInputs() < 1 || instance.numOutputs() < 1) {
        throw ToolError(ExitCode::PluginRefused,
                        plugin.label() + " has " + std::to_string(instance.numInputs()) +
                            " audio inputs and " + std::to_string(instance.numOutputs()) +
                            " outputs; only an effect can be analysed");
    }
    return instance;
}

}  // namespace

EffectProbe::EffectProbe(const std::string& plugin, const std::optional<ParamSetting>& setting)
    : plugin_(plugin),
      settingText_("as loaded"),
      processor_(requireEffect(plugin_), kSampleRate, kBlockSize) {
    if (setting) {
        const AppliedSetting applied = plugin_.apply(*setting);
        const int32_t index = applied.index;
        clampNote_ = applied.clampNote;
        // The text is read back from the plug-in after the change, so it shows the value it took
        // rather than what was asked for.
        settingText_ = trimmed(plugin_.plugin().parameterName(index)) + " " + plugin_.valueText(index);
    }
    processor_.start();
}

std::vector<float> EffectProbe::process(const std::vector<float>& input) {
    const int outputs = numOutputs();
    // Read before the processor runs, so that the error below can add i to the position at which
    // this input began.
    const int64_t start = processor_.position();
    std::vector<float> all(input.size() * outputs);
    processor_.process(input.data(), 1, all.data(), input.size());
    std::vector<float> output(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        // Output samples are interleaved by frame: with 2 outputs, frame 3 starts at all[6]. The
        // other outputs are dropped and not checked.
        output[i] = all[i * outputs];
        if (!std::isfinite(output[i])) {
            throw ToolError(ExitCode::Failure, label() + " at " + settingText_ +
                                                   " put out a non-finite sample at frame " +
                                                   std::to_string(start + static_cast<int64_t>(i)));
        }
    }
    return output;
}

}  // namespace vornhost
