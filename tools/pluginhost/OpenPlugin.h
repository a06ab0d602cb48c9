// Loads a plug-in of whichever format `where` names: a .vst3 bundle or the
// binary in one is VST 3, a .clap file is CLAP, another directory (an LV2
// bundle) or a URI is LV2, and any other file a shared object told by what it
// exports: LADSPA's ladspa_descriptor, else a VST 2 entry.
#pragma once

#include <memory>
#include <string>

#include "pluginhost/Plugin.h"

namespace pluginhost {

// A file, and the plug-in picked among those it holds.
struct PickedPlugin {
    std::string file;
    std::string pick;  // "" for the file's first plug-in
};

// `where` as FILE:PICK (a LADSPA library's plug-in by label or unique ID,
// "amp.so:amp_stereo" or "amp.so:1049") when `where` itself names nothing
// and the part before one of its colons is a shared object for this machine;
// else all of it is the file.
PickedPlugin pickedPlugin(const std::string& where);

// Throws LoadError when the plug-in cannot be loaded, a directory holds no
// LV2 bundle (manifest.ttl), or a pick is given for anything but a LADSPA
// library.
std::unique_ptr<Plugin> openPlugin(const std::string& where);

// True when `where` is taken for an LV2 plug-in URI rather than a file.
bool isPluginUri(const std::string& where);

}  // namespace pluginhost
