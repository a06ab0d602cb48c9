// Texts handed to the host: cut at a fixed limit and always terminated.
#pragma once

#include <cstddef>

namespace rux {

// Copies at most maxChars characters of source (stopping at its end) and a NUL
// after them, so the destination needs maxChars + 1 bytes. Nothing beyond that
// is written. A null source gives the empty text.
inline void copyHostText(char* destination, const char* source, size_t maxChars) {
    size_t i = 0;
    for (; source != nullptr && i < maxChars && source[i] != '\0'; ++i) destination[i] = source[i];
    destination[i] = '\0';
}

}  // namespace rux
