// The plug-in's state through a host's IBStream: the same chunk bytes as the
// VST 2 and CLAP editions, so a project moves between them.
#pragma once

#include "framework/Plugin.h"
#include "interfaces/Vst3.h"

namespace rux::vst3 {

// Main thread. The state from where the stream stands to its end, restored as
// every edition restores its chunk. kResultFalse for a chunk that is refused, or a
// stream that answers with more bytes than asked for (or fewer than none) or
// runs on past rux::Plugin::kMaxChunkBytes.
::vst3::TResult restoreState(::vst3::IBStream* stream, rux::Plugin& plugin);

// Main thread. kResultFalse when the stream takes not every byte.
::vst3::TResult saveState(::vst3::IBStream* stream, rux::Plugin& plugin);

}  // namespace rux::vst3
