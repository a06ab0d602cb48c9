// The LV2 ports by index: stereo audio in and out, the bypass switch, and one
// control input per parameter at the index the table gives it (its id is the
// port's symbol). Sessions store indices: none ever moves, and a new
// parameter takes the next free one. The generated description and the
// binding both read these.
#pragma once

#include <cstdint>

#include "effect/Definition.h"

namespace rux::lv2 {

constexpr uint32_t kInLeft = 0;
constexpr uint32_t kInRight = 1;
constexpr uint32_t kOutLeft = 2;
constexpr uint32_t kOutRight = 3;
// The bypass switch's port, as LV2 designates it, lv2:enabled: above 0 the
// effect sounds, at or below 0 the input passes (the other formats' bypass
// the other way round).
constexpr uint32_t kEnabledPort = vornout::kParamTable[vornout::kBypassRow].lv2Port;
constexpr char kEnabledSymbol[] = "enabled";
constexpr uint32_t kNumPorts = 4 + 1 + vornout::kNumParams;

// The parameter whose control port this is, or -1.
constexpr int paramOfPort(uint32_t port) {
    for (int i = 0; i < vornout::kNumParams; ++i) {
        if (vornout::kParamTable[i].lv2Port == port) return i;
    }
    return -1;
}

// Every index below kNumPorts is one port's: audio, the switch or exactly one
// parameter's.
constexpr bool portsContiguous() {
    for (uint32_t port = 0; port < kNumPorts; ++port) {
        int owners = port <= kOutRight || port == kEnabledPort ? 1 : 0;
        for (int i = 0; i < vornout::kNumParams; ++i)
            owners += vornout::kParamTable[i].lv2Port == port ? 1 : 0;
        if (owners != 1) return false;
    }
    return true;
}
static_assert(portsContiguous(), "each parameter has its own port, after the audio ports, none the switch's");

constexpr int kNumChannels = 2;
constexpr uint32_t kInputPorts[kNumChannels] = {kInLeft, kInRight};
constexpr uint32_t kOutputPorts[kNumChannels] = {kOutLeft, kOutRight};

}  // namespace rux::lv2
