// Who Vorn Out is to hosts, in every format, declared once. Hosts store these
// in their projects and presets: never change an id; raise the version with
// each release (CMakeLists.txt reads it from here).
#pragma once

#include <cstdint>

namespace vornout {

constexpr char kName[] = "Vorn Out";
constexpr char kVendor[] = "Tamberlyn";
constexpr char kDescription[] = "Makes a stereo signal louder and denser under one control";
constexpr char kVersion[] = "1.1.0";  // major.minor.patch, one digit each

// VST 2: the unique ID 'Tq7z' and the version as one number, 1.1.0 as 1100.
constexpr int32_t kVst2UniqueId = 0x5471377A;
constexpr int32_t kVst2Version = (kVersion[0] - '0') * 1000 + (kVersion[2] - '0') * 100 + (kVersion[4] - '0');
static_assert(sizeof kVersion == 6 && kVersion[1] == '.' && kVersion[3] == '.',
              "the version is three digits with points between");

constexpr char kLv2Uri[] = "https://tamberlyn.example/plugins/vornout";
constexpr char kClapId[] = "com.tamberlyn.vornout";

// VST 3: the processor component's class and the edit controller's, as the
// 32 hex digits hosts show.
constexpr char kVst3ComponentId[] = "3DA0666D3C734C3EB08B6BEE79EC02C0";
constexpr char kVst3ControllerId[] = "B9F319A84BF54B45B3E69F19F8020BDF";

}  // namespace vornout
