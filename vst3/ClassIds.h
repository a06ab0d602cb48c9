// The two classes the factory offers, with their ids as VST 3 records hold
// them: the processor component and its edit controller.
#pragma once

#include "effect/Identity.h"
#include "interfaces/Vst3.h"

namespace rux::vst3 {

constexpr int hexDigit(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
}

// 32 hex digits as 16 bytes, most significant first: the order in which
// hosts print a class id and Linux builds store it.
constexpr ::vst3::Uid uidFromHex(const char (&hex)[33]) {
    ::vst3::Uid uid{};
    for (int i = 0; i < 16; ++i)
        uid.bytes[i] = static_cast<uint8_t>(hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]));
    return uid;
}

constexpr bool isHexId(const char (&hex)[33]) {
    for (int i = 0; i < 32; ++i) {
        if (hexDigit(hex[i]) < 0) return false;
    }
    return true;
}
static_assert(isHexId(vornout::kVst3ComponentId) && isHexId(vornout::kVst3ControllerId),
              "class ids are 32 hex digits");

constexpr ::vst3::Uid kComponentUid = uidFromHex(vornout::kVst3ComponentId);
constexpr ::vst3::Uid kControllerUid = uidFromHex(vornout::kVst3ControllerId);

// What hosts sort the effect under: an audio effect, dynamics and distortion.
constexpr char kSubCategories[] = "Fx|Dynamics|Distortion";
// The interface version the classes follow, as hosts show it.
constexpr char kSdkVersion[] = "VST 3.7.7";

}  // namespace rux::vst3
