#include "pluginhost/OpenPlugin.h"

#include <dlfcn.h>

#include <filesystem>

#include "pluginhost/ClapPlugin.h"
#include "pluginhost/LadspaPlugin.h"
#include "pluginhost/LoadError.h"
#include "pluginhost/Lv2Plugin.h"
#include "pluginhost/Vst2Plugin.h"
#include "pluginhost/Vst3Plugin.h"
#include "vsthost/ElfCheck.h"

namespace pluginhost {

bool isPluginUri(const std::string& where) {
    return where.find("://") != std::string::npos || where.compare(0, 4, "urn:") == 0;
}

namespace {

// The shared object at `path`, loaded (RTLD_NOW | RTLD_LOCAL) for a look at
// what it exports; null when it is none for this machine or does not load,
// which the VST 2 loader then explains. Held while a plug-in's loader opens
// the file again, so that it loads, and its initialisers run, once.
std::shared_ptr<void> sharedObject(const std::string& path) {
    if (!vsthost::elfProblem(path).empty()) return nullptr;
    // dlopen looks a name without a slash up in the library search path.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    return std::shared_ptr<void>(handle, [](void* h) { dlclose(h); });
}

}  // namespace

PickedPlugin pickedPlugin(const std::string& where) {
    std::error_code error;
    if (std::filesystem::exists(where, error)) return {where, ""};
    // Labels may hold colons (LSP's are URIs): the file ends at the first one
    // before which a shared object lies.
    for (size_t colon = where.find(':'); colon != std::string::npos; colon = where.find(':', colon + 1)) {
        const std::string file = where.substr(0, colon);
        if (colon > 0 && colon + 1 < where.size() && std::filesystem::is_regular_file(file, error) &&
            vsthost::elfProblem(file).empty())
            return {file, where.substr(colon + 1)};
    }
    return {where, ""};
}

std::unique_ptr<Plugin> openPlugin(const std::string& where) {
    namespace fs = std::filesystem;
    std::error_code error;
    const PickedPlugin picked = pickedPlugin(where);
    if (picked.pick.empty()) {
        if (isPluginUri(where)) return std::make_unique<Lv2Plugin>(where);
        if (Vst3Module::isVst3(where)) return std::make_unique<Vst3Plugin>(where);
        if (fs::is_directory(where, error)) {
            if (!fs::exists(fs::path(where) / "manifest.ttl", error))
                throw LoadError(where + ": a directory, but no LV2 bundle (it has no manifest.ttl)");
            return std::make_unique<Lv2Plugin>(where);
        }
        if (fs::path(where).extension() == ".clap") return std::make_unique<ClapPlugin>(where);
    }
    const std::shared_ptr<void> library = sharedObject(picked.file);
    if (library != nullptr && LadspaPlugin::exportsDescriptor(library.get()))
        return std::make_unique<LadspaPlugin>(library, picked.file, picked.pick);
    if (!picked.pick.empty())
        throw LoadError(where + ": ':" + picked.pick + "' picks a plug-in of a LADSPA library, but " +
                        picked.file + " exports no " + LadspaPlugin::kDescriptorFunction);
    try {
        return std::make_unique<Vst2Plugin>(where);
    } catch (const vsthost::NoEntryError& failure) {
        throw LoadError(std::string(failure.what()) + " (VST 2), nor " + LadspaPlugin::kDescriptorFunction +
                        " (LADSPA)");
    } catch (const vsthost::LoadError& failure) {
        throw LoadError(failure.what());
    }
}

}  // namespace pluginhost
