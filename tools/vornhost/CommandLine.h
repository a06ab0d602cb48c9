// The command line of vornhost, parsed into one record per command. Parsing
// checks form only (counts, numbers, known options); whether a plug-in has a
// parameter or a file exists is for the commands to find out.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "audio/OutputFormat.h"

namespace vornhost {

struct HelpRequest {};

struct InfoOptions {
    std::string plugin;
    bool json = false;
};

// One --param or --param-norm: the parameter by name or index, and its value as typed.
struct ParamSetting {
    std::string key;
    std::string value;
    bool normalized = false;
    std::string normalizedOption;  // the command's option for normalised values, for hints; "" if none
};

struct RenderOptions {
    std::string plugin;
    std::string input;
    std::string output;
    int blockSize = 512;
    std::vector<ParamSetting> params;  // applied in command-line order
    std::optional<std::string> program;
    std::optional<std::string> stateIn;
    std::optional<std::string> stateOut;
    double tailSeconds = 0.0;
    SampleBits bits = SampleBits::Default;
    bool force = false;
    bool forceState = false;  // load a state file saved from another plug-in
};

struct MeasureOptions {
    std::vector<std::string> files;
};

// The demo groove rendered with one parameter set to each of `values` in turn
// (text as typed into a host).
struct DemoOptions {
    std::string plugin;
    std::string directory;
    std::string param;
    std::vector<std::string> values;
    bool force = false;
};

struct CompareOptions {
    std::string first;
    std::string second;
    double tolerance = 0.0;  // the largest difference that still counts as a match
};

// One parameter set to each of `values` in turn (text as typed into a host, or
// normalised values from 0 to 1), or none: the plug-in as loaded.
struct AnalyzeOptions {
    std::string plugin;
    std::string directory;
    std::optional<std::string> param;
    std::vector<std::string> values;
    bool normalized = false;
    std::optional<std::string> harmonicsAt;  // one more value of the parameter; the last of `values` if unset
    bool force = false;
};

using Command = std::variant<HelpRequest, InfoOptions, RenderOptions, MeasureOptions, DemoOptions,
                             CompareOptions, AnalyzeOptions>;

// `args` excludes the program name. Throws a usage ToolError.
Command parseCommandLine(const std::vector<std::string>& args);

// The text --help prints.
const char* usageText();

}  // namespace vornhost
