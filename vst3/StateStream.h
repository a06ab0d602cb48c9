// The plug-in's state through a host's IBStream: the chunk of every edition
// with the bypass switch's entry (rux::Plugin::getChunkWithBypass), which the
// VST 2 edition skips, so a project moves between them.
#pragma once

#include "framework/Plugin.h"
#include "interfaces/Vst3.h"

namespace rux::vst3 {

// Main thread. The state from where the stream stands to its end, restored as
// every edition restores its chunk, the switch's setting in `bypassed` (off
// for a chunk without it). kResultFalse for a chunk that is refused, or a
// stream that answers with more bytes than asked for (or fewer than none) or
// runs on past rux::Plugin::kMaxChunkBytes.
::vst3::TResult restoreState(::vst3::IBStream* stream, rux::Plugin& plugin, bool& bypassed);

// Main thread. kResultFalse when the stream takes not every byte.
::vst3::TResult saveState(::vst3::IBStream* stream, rux::Plugin& plugin, bool bypassed);

}  // namespace rux::vst3
