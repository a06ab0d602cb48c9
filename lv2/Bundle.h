// The LV2 bundle's own file names. What hosts know the plug-in by is in
// effect/Identity.h.
#pragma once

namespace rux::lv2 {

// The binary's file name inside the bundle.
constexpr const char kBinaryName[] = "vornout.so";
// The MOD GUI's description (lv2/ModguiGenerator.cpp writes it).
constexpr const char kModguiTurtle[] = "modgui.ttl";

}  // namespace rux::lv2
