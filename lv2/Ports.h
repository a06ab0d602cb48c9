// The LV2 ports by index: stereo audio in and out, one control input per
// parameter in the table's order (its id is the port's symbol), then the
// bypass switch. The generated description and the binding both read these.
#pragma once

#include <cstdint>

#include "effect/Definition.h"

namespace vornout::lv2 {

constexpr uint32_t kInLeft = 0;
constexpr uint32_t kInRight = 1;
constexpr uint32_t kOutLeft = 2;
constexpr uint32_t kOutRight = 3;
constexpr uint32_t kFirstParamPort = 4;
// lv2:enabled: above 0 the effect sounds, at or below 0 the input passes.
constexpr uint32_t kEnabledPort = kFirstParamPort + kNumParams;
constexpr uint32_t kNumPorts = kEnabledPort + 1;
constexpr char kEnabledSymbol[] = "enabled";

constexpr int kNumChannels = 2;
constexpr uint32_t kInputPorts[kNumChannels] = {kInLeft, kInRight};
constexpr uint32_t kOutputPorts[kNumChannels] = {kOutLeft, kOutRight};

}  // namespace vornout::lv2
