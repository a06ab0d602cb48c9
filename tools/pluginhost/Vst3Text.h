// VST 3 text is UTF-16 in fixed buffers; the tool's is UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "interfaces/Vst3.h"

namespace pluginhost {

// `text` up to its NUL or `capacity` characters, whichever comes first; an
// unpaired surrogate becomes U+FFFD.
std::string fromUtf16(const vst3::TChar* text, size_t capacity);

// NUL-terminated.
std::u16string toUtf16(const std::string& text);

// `text` into a buffer of `capacity` characters, cut to fit, NUL-terminated.
void copyUtf16(const std::string& text, vst3::TChar* buffer, size_t capacity);

}  // namespace pluginhost
