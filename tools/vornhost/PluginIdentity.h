// Which plug-in something came from: its VST 2 unique ID (or CLAP id, or VST 3
// class id) and its name, the pair a host keeps with a saved state to give it back to the right
// plug-in.
#pragma once

#include <cstdint>
#include <string>

namespace vornhost {

struct PluginIdentity {
    int32_t uniqueId = 0;
    std::string name;
    std::string clapId;       // "" but for a CLAP plug-in
    std::string vst3ClassId;  // "" but for a VST 3 plug-in: 32 hexadecimal digits

    bool operator==(const PluginIdentity& other) const {
        return uniqueId == other.uniqueId && name == other.name && clapId == other.clapId &&
               vst3ClassId == other.vst3ClassId;
    }
    bool operator!=(const PluginIdentity& other) const { return !(*this == other); }

    // For messages: "'Vorn Out' (unique ID 'Tq7z' 0x5471377A)", or
    // "'Vorn Out' (CLAP id com.tamberlyn.vornout)", or
    // "'ZamCompX2' (VST 3 class id 5A...)".
    std::string text() const;
};

// The four characters of a unique ID when they are printable, e.g. "Tq7z"; else "".
std::string uniqueIdChars(int32_t id);
// A unique ID in hexadecimal, e.g. "0x5471377A".
std::string uniqueIdHex(int32_t id);

}  // namespace vornhost
