// The parameter table's rows as a CLAP host numbers them: every row whose
// role the CLAP edition lists (the effect's parameters, then the bypass
// switch), in the table's order.
#pragma once

#include <cmath>
#include <cstdint>

#include "effect/Definition.h"

namespace claptest {

constexpr bool listedByClap(rux::ParamRole role) {
    return role == vornout::kEffect || role == vornout::kBypass;
}

constexpr int countClapParams() {
    int n = 0;
    for (const vornout::ParamRow& row : vornout::kParamTable) n += listedByClap(row.role);
    return n;
}
constexpr int kClapParamCount = countClapParams();

// The table's row of the parameter a CLAP host numbers `index`, or -1.
constexpr int clapRowIndex(int index) {
    for (int row = 0; row < vornout::kNumRows; ++row) {
        if (listedByClap(vornout::kParamTable[row].role) && index-- == 0) return row;
    }
    return -1;
}

// The bypass switch's row.
inline constexpr const vornout::ParamRow& kBypassRow = vornout::kParamTable[vornout::kBypassRow];

// The bypass crossfade at this rate, in whole frames: its row's glide.
inline int32_t bypassFadeFrames(double sampleRate) {
    return static_cast<int32_t>(std::lround(sampleRate * kBypassRow.glideSeconds));
}

}  // namespace claptest
