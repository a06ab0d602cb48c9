// A plug-in of any format loaded and instantiated for the tool, with its
// parameters and programs found by name or index the way a user types them.
// Failures become ToolErrors that name the plug-in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "PluginIdentity.h"
#include "TypedNumber.h"
#include "pluginhost/Plugin.h"
#include "pluginhost/Vst2Plugin.h"

namespace vornhost {

// A plug-in's text without the padding some plug-ins put around values.
std::string trimmed(const std::string& text);

using pluginhost::ParameterRange;

// A parameter set as asked, and what the plug-in made of it.
struct AppliedSetting {
    int32_t index;
    std::string clampNote;  // when the value lay beyond the parameter's range, what it became; else ""
};

class LoadedPlugin {
public:
    // Loads the plug-in (pluginhost::openPlugin picks the format) and creates
    // an instance. Throws a file ToolError when a plug-in file is missing, a
    // PluginLoad one when it is no plug-in or refuses to be created.
    explicit LoadedPlugin(const std::string& path);

    pluginhost::Plugin& plugin() { return *plugin_; }
    const pluginhost::Plugin& plugin() const { return *plugin_; }
    // The VST 2 instance behind it, for what only that format has; null for
    // the other formats.
    const pluginhost::Vst2Plugin* vst2() const {
        return dynamic_cast<const pluginhost::Vst2Plugin*>(plugin_.get());
    }
    pluginhost::Vst2Plugin* vst2() { return dynamic_cast<pluginhost::Vst2Plugin*>(plugin_.get()); }
    // The plug-in's name, or the file's when it gives none; for messages.
    const std::string& label() const { return label_; }
    // Unique ID (or CLAP id, or VST 3 class id) and name, the name on one line; for the plug-ins
    // with state files (requireChunks).
    PluginIdentity identity() const;

    // A digit string is an index; anything else a name, matched exactly, else
    // ignoring case, else without a unit in brackets after it (a LADSPA port's
    // "Vorn (%)" is "Vorn"). Throws a PluginRefused ToolError for no or
    // several matches.
    int32_t findParameter(const std::string& key) const;
    int32_t findProgram(const std::string& key) const;

    // Sets the parameter from text through effString2Parameter, or from a
    // normalised value. A number is passed on with a decimal point, and may be
    // followed by the parameter's unit only. Throws a usage ToolError for a
    // number that is not finite or is followed by anything else, and a
    // PluginRefused one when the plug-in rejects the value.
    AppliedSetting apply(const ParamSetting& setting);
    // "<display> <label>" of a parameter, as a host shows it.
    std::string valueText(int32_t index) const;
    // Every parameter's range, leaving the settings as they are.
    std::vector<ParameterRange> ranges() const { return plugin_->ranges(); }

    // Throws a PluginRefused ToolError unless the plug-in has audio inputs and
    // outputs and takes audio of `channels` channels (one feeds every input)
    // from `source`, e.g. the input file's name.
    void requireChannels(int channels, const std::string& source) const;
    // Throws a PluginRefused ToolError unless the plug-in keeps its state as
    // one block of bytes (a VST 2 chunk, a CLAP or VST 3 state); LADSPA keeps none.
    void requireChunks(const std::string& option) const;

private:
    // Throws a usage ToolError unless `number` is finite and followed by nothing but the parameter's unit.
    void requireValueOnly(const TypedNumber& number, const std::string& typed, const std::string& name,
                          int32_t index) const;

    std::unique_ptr<pluginhost::Plugin> plugin_;
    std::string label_;
};

}  // namespace vornhost
