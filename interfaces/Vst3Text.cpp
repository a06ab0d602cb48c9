/*
 * Converts text between UTF-8 strings and 16-bit character buffers of fixed capacity. Malformed
 * input doesn't stop a conversion: the offending unit or byte becomes U+FFFD and decoding goes on.
 * Writing into a caller's buffer goes through the same UTF-8 decoder, then cuts the result to fit
 * and terminates it.
 */
#include "interfaces/Vst3Text.h"

#include <algorithm>

namespace vst3 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHigh(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool isLow(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

}  // namespace

std::string fromUtf16(const TChar* text, size_t capacity) {
    std::string out;
    // The capacity test comes before the read, so a full buffer with no terminator is not overrun.
    for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
        const char16_t c = text[i];
        if (isHigh(c) && i + 1 < capacity && isLow(text[i + 1])) {
            // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, isHigh(c) || isLow(c) ? kReplacement : c);
        }
    }
    return out;
}

std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Length 0 marks a stray continuation byte (0x80 to 0xBF), which cannot start a sequence.
        const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out += static_cast<char16_t>(kReplacement);
            // Skip one byte, not the whole length, so a valid character right after a broken lead
            // is kept. A cut-off E2 82 at the end therefore yields two U+FFFD.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

void copyUtf16(TChar* buffer, size_t capacity, const std::string& text) {
    if (buffer == nullptr || capacity == 0) return;
    const std::u16string wide = toUtf16(text);
    // One unit stays reserved for the terminator.
    size_t n = std::min(wide.size(), capacity - 1);
    // With capacity 4 and "ab" plus a surrogate pair, n drops from 3 to 2.
    if (n > 0 && n < wide.size() && isHigh(wide[n - 1])) --n;  // not half a character
    std::copy(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    buffer[n] = 0;
}

}  // namespace vst3
