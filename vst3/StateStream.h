// The plug-in's state through a host's IBStream: the same chunk bytes as the
// VST 2 and CLAP editions, so a project moves between them.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/Vst3.h"

namespace rux::vst3 {

// Every byte, or false when the stream takes them not all.
bool writeAll(::vst3::IBStream* stream, const std::vector<uint8_t>& bytes);

// The stream from where it stands to its end. False for a stream that
// answers with more bytes than asked for (or fewer than none), or runs on
// past rux::Plugin::kMaxChunkBytes.
bool readAll(::vst3::IBStream* stream, std::vector<uint8_t>& bytes);

}  // namespace rux::vst3
