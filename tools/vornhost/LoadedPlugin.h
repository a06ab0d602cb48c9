// A plug-in file loaded and instantiated for the tool, with its parameters and
// programs found by name or index the way a user types them. Failures become
// ToolErrors that name the plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "vsthost/Instance.h"

namespace vornhost {

// A plug-in's text without the padding some plug-ins put around values.
std::string trimmed(const std::string& text);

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
    const std::string& entryName() const { return entryName_; }

    // A digit string is an index; anything else a name, matched exactly, else
    // ignoring case. Throws a PluginRefused ToolError for no or several matches.
    int32_t findParameter(const std::string& key) const;
    int32_t findProgram(const std::string& key) const;

    // Sets the parameter from text through effString2Parameter, or from a
    // normalised value, and returns its index. Throws a PluginRefused ToolError
    // when the plug-in rejects it.
    int32_t apply(const ParamSetting& setting);
    // "<display> <label>" of a parameter, as a host shows it.
    std::string valueText(int32_t index) const;

    // Throws a PluginRefused ToolError unless the plug-in keeps its state in a chunk.
    void requireChunks(const std::string& option) const;

private:
    std::string path_;
    std::string entryName_;
    vsthost::Instance instance_;
    std::string label_;
};

}  // namespace vornhost
