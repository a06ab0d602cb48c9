// The names MOD's interfaces show for the plug-in, in its plug-in list and on
// its GUI: the brand (mod:brand, modgui:brand) and the label (mod:label,
// modgui:label). MOD's vocabulary gives them at most 11 and 16 characters;
// the vendor's name and the plug-in's fit whole.
#pragma once

#include <cstddef>
#include <string_view>

#include "effect/Identity.h"

namespace rux::lv2 {

// Characters, not bytes, of UTF-8 text.
constexpr size_t utf8Characters(std::string_view utf8) {
    size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

constexpr const char* kModBrand = vornout::kVendor;
constexpr const char* kModLabel = vornout::kName;
constexpr size_t kModBrandCharacters = 11;
constexpr size_t kModLabelCharacters = 16;
static_assert(utf8Characters(kModBrand) <= kModBrandCharacters,
              "MOD shows at most 11 characters of a brand: give it a shorter one");
static_assert(utf8Characters(kModLabel) <= kModLabelCharacters,
              "MOD shows at most 16 characters of a label: give it a shorter one");

}  // namespace rux::lv2
