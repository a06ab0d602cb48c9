/*
 * Names a plug-in for messages by the first identity it has, CLAP id before VST 3 class id before
 * unique ID.
 */
#include "PluginIdentity.h"

#include <cstdio>

namespace vornhost {

std::string uniqueIdChars(int32_t id) {
    std::string text;
    // The top byte comes first: 0x5471377A gives 0x54 'T', 0x71 'q', 0x37 '7', 0x7A 'z'. A single
    // unprintable byte empties the whole result.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) return "";
        text += c;
    }
    return text;
}

std::string uniqueIdHex(int32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(id));
    return text;
}

std::string PluginIdentity::text() const {
    if (!clapId.empty()) return "'" + name + "' (CLAP id " + clapId + ")";
    if (!vst3ClassId.empty()) return "'" + name + "' (VST 3 class id " + vst3ClassId + ")";
    const std::string chars = uniqueIdChars(uniqueId);
    return "'" + name + "' (unique ID " + (chars.empty() ? "" : "'" + chars + "' ") + uniqueIdHex(uniqueId) +
           ")";
}

}  // namespace vornhost
