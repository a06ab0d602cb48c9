// The checks and file operations every command shares: inputs must be
// readable, outputs must not replace anything unless asked to, and a finished
// output appears whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vornhost {

// Throws a file ToolError unless `path` names a readable file. `role` names it in
// the message ("input file", "plug-in", ...).
void requireReadableFile(const std::string& path, const std::string& role);

// Throws a file ToolError when `path` exists and `force` is false, when it is
// the same file as one of `inputs` (even with `force`), or when its directory
// does not exist.
void requireFreeOutput(const std::string& path, const std::string& role, bool force,
                       const std::vector<std::string>& inputs);

std::vector<uint8_t> readWholeFile(const std::string& path, const std::string& role);

// Writes `bytes` as a PartialFile: complete or not at all.
void writeWholeFile(const std::string& path, const std::string& role, const std::vector<uint8_t>& bytes);

}  // namespace vornhost
