// The LV2 bundle's own file names. What hosts know the plug-in by is in
// effect/Identity.h.
#pragma once

namespace rux::lv2 {

// The binary's file name inside the bundle.
constexpr const char kBinaryName[] = "vornout.so";

}  // namespace rux::lv2
