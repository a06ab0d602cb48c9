/*
 * Converts between UTF-8 and UTF-16 by way of single code points. Going out, copyText decodes each
 * one and stores it as one or two units; coming in, fromHostText joins surrogate pairs and appends
 * the bytes. Malformed input becomes U+FFFD and the conversion goes on.
 */
#include "vst3/Text.h"

#include <cstdint>

namespace vornout::vst3 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at text[i], moving i past it; malformed bytes
// become U+FFFD, one each.
char32_t decodeUtf8(const std::string& text, size_t& i) {
    const auto lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4) return kReplacement;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed: E2 82 41 gives one U+FFFD, then 'A'.
        if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return kReplacement;
        c = (c << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
    }
    return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c;
}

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

}  // namespace

void copyText(::vst3::TChar* field, size_t size, const std::string& text) {
    if (field == nullptr || size == 0) return;
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = decodeUtf8(text, i);
        const size_t units = c >= 0x10000 ? 2 : 1;
        // Holds one unit back for the terminator: with size 4 and n at 2, a pair is dropped whole
        // and field[2] ends the text.
        if (n + units >= size) break;
        if (units == 2) {
            // U+1F600 leaves 0xF600 here, stored as D83D DE00.
            field[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            field[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            field[n++] = static_cast<char16_t>(c);
        }
    }
    field[n] = u'\0';
}

std::string fromHostText(const ::vst3::TChar* text, size_t maxUnits) {
    std::string out;
    for (size_t i = 0; text != nullptr && i < maxUnits && text[i] != u'\0'; ++i) {
        char32_t c = text[i];
        // A high surrogate in the last unit of maxUnits counts as unpaired, since its partner may
        // not be read.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace vornout::vst3
