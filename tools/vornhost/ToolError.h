// What went wrong, said once at the edge of the tool: every failure becomes a
// ToolError with a message that names the file or value at fault, and an exit
// code that tells scripts which kind of failure it was.
#pragma once

#include <stdexcept>
#include <string>

namespace vornhost {

enum class ExitCode : int {
    Ok = 0,
    Failure = 1,        // processing or writing failed, or a comparison found a difference
    Usage = 2,          // the command line is wrong
    File = 3,           // an input cannot be read, or an output may not or cannot be written
    PluginLoad = 4,     // not a plug-in, no entry point, or the plug-in refused to be created
    PluginRefused = 5,  // the plug-in cannot do what was asked (parameter, program, state, channels, rate)
};

class ToolError : public std::runtime_error {
public:
    ToolError(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    ExitCode code() const { return code_; }

private:
    ExitCode code_;
};

inline ToolError usageError(const std::string& message) {
    return ToolError(ExitCode::Usage, message);
}
inline ToolError fileError(const std::string& message) {
    return ToolError(ExitCode::File, message);
}

}  // namespace vornhost
