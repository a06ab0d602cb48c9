// A plug-in instance under measurement: one test signal goes into every
// input, and the first output comes back, frame for frame. The analysis
// command builds one probe per parameter setting, so that each measurement
// starts from a freshly switched-on plug-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "LoadedPlugin.h"
#include "pluginhost/OfflineProcessor.h"

namespace vornhost {

class EffectProbe {
public:
    // Every measurement runs at this rate; 48 kHz puts 1 kHz at exactly 48 samples a period.
    static constexpr int kSampleRate = 48000;

    // Loads the plug-in, sets the rate and block size, applies `setting` while
    // the plug-in is still switched off, then switches it on. Throws a
    // ToolError when the plug-in cannot be loaded, has no audio input or
    // output, or refuses the setting.
    EffectProbe(const std::string& plugin, const std::optional<ParamSetting>& setting);
    EffectProbe(const EffectProbe&) = delete;
    EffectProbe& operator=(const EffectProbe&) = delete;

    // The plug-in's name for messages, e.g. 'Vorn Out'.
    const std::string& label() const { return plugin_.label(); }
    // The setting as a host shows it, e.g. "Vorn 50 %", or "as loaded" without one.
    const std::string& settingText() const { return settingText_; }
    // What the plug-in made of a setting beyond the parameter's range; "" if none.
    const std::string& clampNote() const { return clampNote_; }
    int numInputs() const { return plugin_.plugin().numInputs(); }
    int numOutputs() const { return plugin_.plugin().numOutputs(); }

    // Runs `input` through the plug-in and returns its first output. The
    // plug-in's state carries over from one call to the next. Throws a
    // ToolError when the output is not finite.
    std::vector<float> process(const std::vector<float>& input);

private:
    LoadedPlugin plugin_;
    std::string settingText_;
    std::string clampNote_;
    pluginhost::OfflineProcessor processor_;  // switches the plug-in off when the probe goes
};

}  // namespace vornhost
