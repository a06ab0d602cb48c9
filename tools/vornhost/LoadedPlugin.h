// A plug-in file loaded and instantiated for the tool, with its parameters and
// programs found by name or index the way a user types them. Failures become
// ToolErrors that name the plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "PluginIdentity.h"
#include "TypedNumber.h"
#include "vsthost/Instance.h"
#include "vsthost/Library.h"

namespace vornhost {

// A plug-in's text without the padding some plug-ins put around values.
std::string trimmed(const std::string& text);

// "<display> <label>" of a parameter, as a host shows it.
std::string valueText(const vsthost::Instance& instance, int32_t index);

// A parameter's ends as the plug-in shows them, at the normalised values 0 and 1.
struct ParameterRange {
    std::string atZero;
    std::string atOne;
};

// A parameter set as asked, and what the plug-in made of it.
struct AppliedSetting {
    int32_t index;
    std::string clampNote;  // when the value lay beyond the parameter's range, what it became; else ""
};

class LoadedPlugin {
public:
    // Loads the file, creates an instance and opens it (effOpen). Throws a file
    // ToolError when the file is missing, a PluginLoad one when it is no plug-in
    // or refuses to be created.
    explicit LoadedPlugin(const std::string& path);

    vsthost::Instance& instance() { return instance_; }
    const vsthost::Instance& instance() const { return instance_; }
    // The effect's name, or the file's when it gives none; for messages.
    const std::string& label() const { return label_; }
    // The exported symbol the instance was created through.
    const std::string& entryName() const { return library_.entryName(); }
    // Unique ID and name, the name on one line.
    PluginIdentity identity() const;

    // A digit string is an index; anything else a name, matched exactly, else
    // ignoring case. Throws a PluginRefused ToolError for no or several matches.
    int32_t findParameter(const std::string& key) const;
    int32_t findProgram(const std::string& key) const;

    // Sets the parameter from text through effString2Parameter, or from a
    // normalised value. A number is passed on with a decimal point, and may be
    // followed by the parameter's unit only. Throws a usage ToolError for a
    // number that is not finite or is followed by anything else, and a
    // PluginRefused one when the plug-in rejects the value.
    AppliedSetting apply(const ParamSetting& setting);
    // "<display> <label>" of a parameter, as a host shows it.
    std::string valueText(int32_t index) const { return vornhost::valueText(instance_, index); }
    // Every parameter's range, read from a second instance so that this one
    // keeps its settings.
    std::vector<ParameterRange> ranges() const;

    // Throws a PluginRefused ToolError unless the plug-in has audio inputs and
    // outputs and takes audio of `channels` channels (one feeds every input)
    // from `source`, e.g. the input file's name.
    void requireChannels(int channels, const std::string& source) const;
    // Throws a PluginRefused ToolError unless the plug-in keeps its state in a chunk.
    void requireChunks(const std::string& option) const;

private:
    // Throws a usage ToolError unless `number` is finite and followed by nothing but the parameter's unit.
    void requireValueOnly(const TypedNumber& number, const std::string& typed, const std::string& name,
                          int32_t index) const;

    std::string path_;
    vsthost::Library library_;
    vsthost::Instance instance_;
    std::string label_;
};

}  // namespace vornhost
