// A plug-in's state as vornhost saves it: a few lines of text naming the
// plug-in that gave it (a CLAP plug-in by "clap-id ID", a VST 3 one by
// "vst3-class-id HEX", instead of a unique ID), then its state chunk byte for
// byte:
//
//   vornhost state 1
//   unique-id 1416705914
//   name Vorn Out
//   (an empty line, then the chunk)
//
// A file without that first line is a bare chunk, as vornhost wrote them
// before it named the plug-in: its origin is unknown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PluginIdentity.h"

namespace vornhost {

struct StateFile {
    std::optional<PluginIdentity> identity;  // the plug-in that saved it; none for a bare chunk
    std::vector<uint8_t> chunk;
};

// Throws a file ToolError naming `path` when it cannot be read or its header is damaged.
StateFile readStateFile(const std::string& path);

// Writes as writeWholeFile does (complete or not at all).
void writeStateFile(const std::string& path, const PluginIdentity& identity,
                    const std::vector<uint8_t>& chunk);

// `name` as a state file keeps it: on one line, control characters as spaces.
std::string stateFileName(const std::string& name);

}  // namespace vornhost
