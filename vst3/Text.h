// Text between the plug-in (UTF-8) and VST 3's UTF-16 fields.
#pragma once

#include <cstddef>
#include <string>

#include "interfaces/Vst3.h"

namespace vornout::vst3 {

// text into a field of `size` UTF-16 units, cut at a whole character and
// always terminated.
void copyText(::vst3::TChar* field, size_t size, const std::string& text);

// A host's UTF-16 text, up to its terminator or `maxUnits` units, as UTF-8.
// Unpaired surrogates become U+FFFD.
std::string fromHostText(const ::vst3::TChar* text, size_t maxUnits);

}  // namespace vornout::vst3
