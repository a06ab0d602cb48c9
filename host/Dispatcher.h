// The host's requests to a plug-in, other than parameter moves and audio.
#pragma once

#include "interfaces/Vst2.h"

namespace rux::vst2 {

// Installed as AEffect.dispatcher. Any host thread; see Dispatcher.cpp for the
// requests that must not overlap a block. Unknown opcodes answer 0.
VstIntPtr dispatchRequest(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                          float opt);

}  // namespace rux::vst2
