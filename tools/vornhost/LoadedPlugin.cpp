#include "LoadedPlugin.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "FileChecks.h"
#include "ToolError.h"
#include "vsthost/Library.h"

namespace vornhost {

namespace {

vsthost::Instance instantiate(const std::string& path, std::string& entryName) {
    requireReadableFile(path, "plug-in");
    try {
        const vsthost::Library library(path);
        entryName = library.entryName();
        return library.instantiate();
    } catch (const vsthost::LoadError& error) {
        throw ToolError(ExitCode::PluginLoad, error.what());
    }
}

bool isIndex(const std::string& key) {
    return !key.empty() && key.size() < 10 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string listed(const std::vector<std::string>& names) {
    constexpr size_t kMaxListed = 12;
    std::string text;
    for (size_t i = 0; i < names.size() && i < kMaxListed; ++i) text += (i ? ", " : "") + names[i];
    if (names.size() > kMaxListed) text += ", ... (" + std::to_string(names.size()) + " in all)";
    return text;
}

// The index of `key` among `names`, as findParameter and findProgram describe.
int32_t find(const std::string& key, const std::vector<std::string>& names, const std::string& what,
             const std::string& plugin) {
    if (names.empty()) throw ToolError(ExitCode::PluginRefused, plugin + " has no " + what + "s");
    if (isIndex(key)) {
        const long index = std::strtol(key.c_str(), nullptr, 10);
        if (index >= static_cast<long>(names.size())) {
            throw ToolError(ExitCode::PluginRefused, plugin + " has no " + what + " " + key + "; its " +
                                                         what + "s are numbered 0 to " +
                                                         std::to_string(names.size() - 1));
        }
        return static_cast<int32_t>(index);
    }
    for (const bool exact : {true, false}) {
        std::vector<int32_t> matches;
        for (size_t i = 0; i < names.size(); ++i) {
            if (exact ? names[i] == key : equalIgnoringCase(names[i], key))
                matches.push_back(static_cast<int32_t>(i));
        }
        if (matches.size() == 1) return matches[0];
        if (matches.size() > 1) {
            throw ToolError(ExitCode::PluginRefused, plugin + " has several " + what + "s called '" + key +
                                                         "' (" + std::to_string(matches[0]) + " and " +
                                                         std::to_string(matches[1]) + "); give the index");
        }
    }
    throw ToolError(ExitCode::PluginRefused,
                    plugin + " has no " + what + " called '" + key + "'; it has " + listed(names));
}

}  // namespace

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

LoadedPlugin::LoadedPlugin(const std::string& path) : path_(path), instance_(instantiate(path, entryName_)) {
    instance_.dispatch(effOpen);
    label_ = instance_.effectName();
    if (label_.empty()) label_ = path.substr(path.find_last_of('/') + 1);
    label_ = "'" + label_ + "'";
}

int32_t LoadedPlugin::findParameter(const std::string& key) const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < instance_.numParams(); ++i) names.push_back(instance_.parameterName(i));
    return find(key, names, "parameter", label_);
}

int32_t LoadedPlugin::findProgram(const std::string& key) const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < instance_.numPrograms(); ++i) names.push_back(instance_.programName(i));
    return find(key, names, "program", label_);
}

int32_t LoadedPlugin::apply(const ParamSetting& setting) {
    const int32_t index = findParameter(setting.key);
    if (setting.normalized) {
        instance_.setParameter(index, std::strtof(setting.value.c_str(), nullptr));
        return index;
    }
    if (!instance_.setParameterText(index, setting.value)) {
        throw ToolError(
            ExitCode::PluginRefused,
            label_ + " rejected the value '" + setting.value + "' for parameter '" +
                instance_.parameterName(index) +
                "' (some plug-ins take no values as text: --param-norm sets a value from 0 to 1)");
    }
    return index;
}

std::string LoadedPlugin::valueText(int32_t index) const {
    const std::string display = trimmed(instance_.parameterDisplay(index));
    const std::string label = trimmed(instance_.parameterLabel(index));
    return label.empty() ? display : display + " " + label;
}

void LoadedPlugin::requireChunks(const std::string& option) const {
    if ((instance_.effect().flags & effFlagsProgramChunks) == 0) {
        throw ToolError(ExitCode::PluginRefused,
                        label_ + " does not keep its state as a chunk, so " + option + " cannot be used");
    }
}

}  // namespace vornhost
