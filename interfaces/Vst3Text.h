// VST 3 text is UTF-16 in fixed buffers; ours is UTF-8. For the VST 3 edition
// and for the hosts in tools/ alike.
#pragma once

#include <cstddef>
#include <string>

#include "interfaces/Vst3.h"

namespace vst3 {

// `text` up to its NUL or `capacity` characters, whichever comes first; an
// unpaired surrogate becomes U+FFFD.
std::string fromUtf16(const TChar* text, size_t capacity);

// NUL-terminated.
std::u16string toUtf16(const std::string& text);

// `text` into a buffer of `capacity` characters, cut to fit at a whole
// character, NUL-terminated.
void copyUtf16(TChar* buffer, size_t capacity, const std::string& text);

}  // namespace vst3
