// Loads a plug-in of whichever format `where` names: a .vst3 bundle or the
// binary in one is VST 3, a .clap file is CLAP, another directory (an LV2
// bundle) or a URI is LV2, anything else a VST 2 library.
#pragma once

#include <memory>
#include <string>

#include "pluginhost/Plugin.h"

namespace pluginhost {

// Throws LoadError when the plug-in cannot be loaded, or a directory holds no
// LV2 bundle (manifest.ttl).
std::unique_ptr<Plugin> openPlugin(const std::string& where);

// True when `where` is taken for an LV2 plug-in URI rather than a file.
bool isPluginUri(const std::string& where);

}  // namespace pluginhost
