#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "Commands.h"
#include "LoadedPlugin.h"
#include "PluginIdentity.h"

namespace vornhost {

namespace {

struct ParameterInfo {
    int32_t index;
    std::string name;
    std::string display;
    std::string label;
    float value;
    ParameterRange range;
    bool automatable;
};

struct PluginInfo {
    std::string path;
    std::string entry;
    std::string name;
    std::string vendor;
    std::string product;
    int32_t uniqueId;
    int32_t version;
    VstIntPtr vendorVersion;
    VstIntPtr vstVersion;
    std::string category;
    int32_t inputs;
    int32_t outputs;
    int32_t latency;
    std::vector<std::string> flags;
    std::vector<ParameterInfo> parameters;
    std::vector<std::string> programs;
};

const char* categoryName(VstIntPtr category) {
    static const char* const kNames[] = {"unknown",     "effect",      "synth", "analysis",
                                         "mastering",   "spatialiser", "room",  "surround",
                                         "restoration", "offline",     "shell", "generator"};
    if (category < 0 || category >= static_cast<VstIntPtr>(std::size(kNames))) return "unknown";
    return kNames[category];
}

std::vector<std::string> flagNames(int32_t flags) {
    static const std::pair<int32_t, const char*> kFlags[] = {
        {effFlagsHasEditor, "editor"},
        {effFlagsCanReplacing, "replacing"},
        {effFlagsProgramChunks, "chunks"},
        {effFlagsIsSynth, "synth"},
        {effFlagsNoSoundInStop, "no-sound-in-stop"},
        {effFlagsCanDoubleReplacing, "double-replacing"},
    };
    std::vector<std::string> names;
    for (const auto& [bit, name] : kFlags)
        if (flags & bit) names.push_back(name);
    return names;
}

PluginInfo gather(const std::string& path) {
    LoadedPlugin plugin(path);
    const vsthost::Instance& instance = plugin.instance();
    const AEffect& effect = instance.effect();
    PluginInfo info{path,
                    plugin.entryName(),
                    instance.effectName(),
                    instance.vendorString(),
                    instance.productString(),
                    effect.uniqueID,
                    effect.version,
                    instance.dispatch(effGetVendorVersion),
                    instance.dispatch(effGetVstVersion),
                    categoryName(instance.dispatch(effGetPlugCategory)),
                    effect.numInputs,
                    effect.numOutputs,
                    effect.initialDelay,
                    flagNames(effect.flags),
                    {},
                    {}};
    const std::vector<ParameterRange> ranges = plugin.ranges();
    for (int32_t i = 0; i < instance.numParams(); ++i) {
        info.parameters.push_back({i, instance.parameterName(i), trimmed(instance.parameterDisplay(i)),
                                   trimmed(instance.parameterLabel(i)), instance.getParameter(i), ranges[i],
                                   instance.dispatch(effCanBeAutomated, i) != 0});
    }
    for (int32_t i = 0; i < instance.numPrograms(); ++i) info.programs.push_back(instance.programName(i));
    return info;
}

void printText(const PluginInfo& info, std::ostream& out) {
    const std::string id = uniqueIdChars(info.uniqueId);
    std::string flags;
    for (const std::string& flag : info.flags) flags += (flags.empty() ? "" : ", ") + flag;
    out << "file:        " << info.path << " (entry " << info.entry << ")\n"
        << "name:        " << info.name << "\n"
        << "vendor:      " << info.vendor << "\n"
        << "product:     " << info.product << "\n"
        << "unique ID:   " << (id.empty() ? "" : "'" + id + "' ") << uniqueIdHex(info.uniqueId) << "\n"
        << "version:     " << info.version << " (vendor version " << info.vendorVersion << ", VST "
        << info.vstVersion << ")\n"
        << "category:    " << info.category << "\n"
        << "audio:       " << info.inputs << " in, " << info.outputs << " out, latency " << info.latency
        << " frames\n"
        << "flags:       " << (flags.empty() ? "none" : flags) << "\n"
        << "parameters:  " << info.parameters.size()
        << (info.parameters.empty() ? "" : " (value as loaded, the default; normalised; range)") << "\n";
    for (const ParameterInfo& p : info.parameters) {
        char line[512];
        const std::string value = p.label.empty() ? p.display : p.display + " " + p.label;
        std::snprintf(line, sizeof line, "  %3d  %-24s %-12s (%.4f)  %s to %s%s\n", p.index, p.name.c_str(),
                      value.c_str(), p.value, p.range.atZero.c_str(), p.range.atOne.c_str(),
                      p.automatable ? "" : "  not automatable");
        out << line;
    }
    out << "programs:    " << info.programs.size() << "\n";
    for (size_t i = 0; i < info.programs.size(); ++i) out << "  " << i << "  " << info.programs[i] << "\n";
}

std::string json(const std::string& text) {
    std::string quoted = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

void printJson(const PluginInfo& info, std::ostream& out) {
    out << "{\n"
        << "  \"file\": " << json(info.path) << ",\n"
        << "  \"entry\": " << json(info.entry) << ",\n"
        << "  \"name\": " << json(info.name) << ",\n"
        << "  \"vendor\": " << json(info.vendor) << ",\n"
        << "  \"product\": " << json(info.product) << ",\n"
        << "  \"uniqueId\": " << info.uniqueId << ",\n"
        << "  \"uniqueIdText\": " << json(uniqueIdChars(info.uniqueId)) << ",\n"
        << "  \"version\": " << info.version << ",\n"
        << "  \"vendorVersion\": " << info.vendorVersion << ",\n"
        << "  \"vstVersion\": " << info.vstVersion << ",\n"
        << "  \"category\": " << json(info.category) << ",\n"
        << "  \"inputs\": " << info.inputs << ",\n"
        << "  \"outputs\": " << info.outputs << ",\n"
        << "  \"latency\": " << info.latency << ",\n"
        << "  \"flags\": [";
    for (size_t i = 0; i < info.flags.size(); ++i) out << (i ? ", " : "") << json(info.flags[i]);
    out << "],\n  \"parameters\": [";
    for (size_t i = 0; i < info.parameters.size(); ++i) {
        const ParameterInfo& p = info.parameters[i];
        char value[32] = "null";  // JSON has no NaN
        if (std::isfinite(p.value)) std::snprintf(value, sizeof value, "%.9g", p.value);
        out << (i ? "," : "") << "\n    {\"index\": " << p.index << ", \"name\": " << json(p.name)
            << ", \"display\": " << json(p.display) << ", \"label\": " << json(p.label)
            << ", \"value\": " << value << ", \"atZero\": " << json(p.range.atZero)
            << ", \"atOne\": " << json(p.range.atOne)
            << ", \"automatable\": " << (p.automatable ? "true" : "false") << "}";
    }
    out << (info.parameters.empty() ? "" : "\n  ") << "],\n  \"programs\": [";
    for (size_t i = 0; i < info.programs.size(); ++i) out << (i ? ", " : "") << json(info.programs[i]);
    out << "]\n}\n";
}

}  // namespace

int runInfo(const InfoOptions& options, Console& console) {
    const PluginInfo info = gather(options.plugin);
    if (options.json) {
        printJson(info, console.out);
    } else {
        printText(info, console.out);
    }
    return 0;
}

}  // namespace vornhost
