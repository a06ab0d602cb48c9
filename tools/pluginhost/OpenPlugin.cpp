/*
 * Chooses the binding for a plug-in by a chain of tests in which the first match wins and VST 2
 * takes whatever is left.
 */
#include "pluginhost/OpenPlugin.h"

#include <filesystem>

#include "pluginhost/ClapPlugin.h"
#include "pluginhost/LoadError.h"
#include "pluginhost/Lv2Plugin.h"
#include "pluginhost/Vst2Plugin.h"
#include "pluginhost/Vst3Plugin.h"

namespace pluginhost {

bool isPluginUri(const std::string& where) {
    return where.find("://") != std::string::npos || where.compare(0, 4, "urn:") == 0;
}

std::unique_ptr<Plugin> openPlugin(const std::string& where) {
    namespace fs = std::filesystem;
    // With an error code passed in, the directory and manifest tests report failure as false
    // instead of throwing.
    std::error_code error;
    if (isPluginUri(where)) return std::make_unique<Lv2Plugin>(where);
    // Must precede the directory test: a .vst3 bundle is a directory too and would be turned away
    // for lacking a manifest.
    if (Vst3Module::isVst3(where)) return std::make_unique<Vst3Plugin>(where);
    if (fs::is_directory(where, error)) {
        if (!fs::exists(fs::path(where) / "manifest.ttl", error))
            throw LoadError(where + ": a directory, but no LV2 bundle (it has no manifest.ttl)");
        return std::make_unique<Lv2Plugin>(where);
    }
    if (fs::path(where).extension() == ".clap") return std::make_unique<ClapPlugin>(where);
    try {
        return std::make_unique<Vst2Plugin>(where);
    } catch (const vsthost::LoadError& failure) {
        throw LoadError(failure.what());
    }
}

}  // namespace pluginhost
