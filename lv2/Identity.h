// What LV2 hosts know the plug-in by. Sessions and presets store the URIs:
// never change them. The name and maker are the VST 2 edition's (a test
// compares them).
#pragma once

namespace vornout::lv2 {

constexpr const char kPluginUri[] = "https://tamberlyn.example/plugins/vornout";
constexpr const char kPluginName[] = "Vorn Out";
constexpr const char kMaker[] = "Tamberlyn";
// The binary's file name inside the bundle.
constexpr const char kBinaryName[] = "vornout.so";

}  // namespace vornout::lv2
