/*
 * Gathers what a plug-in tells about itself into one plain record, then prints that record as
 * aligned text or as JSON. All questions to the plug-in are asked in gather(), whose loaded
 * plug-in is gone once it returns, so a printer can show only what was stored in the record. At
 * most one of the format-specific parts (VST 2, VST 3, LADSPA) is filled, and both printers choose
 * their layout by which one it is; CLAP and LV2 share the remaining layout. Parameters and
 * programs follow in the same form for every format.
 */
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "LoadedPlugin.h"
#include "PluginIdentity.h"
#include "pluginhost/ClapPlugin.h"
#include "pluginhost/LadspaPlugin.h"
#include "pluginhost/Lv2Plugin.h"
#include "pluginhost/Vst3Plugin.h"

namespace vornhost {

namespace {

// One row of the parameter list. Not to be confused with vst3::ParameterInfo, which serves here
// only for its flag bits. gather() fills it by position, so the order of the members matters.
struct ParameterInfo {
    int32_t index;
    std::string name;
    std::string display;
    std::string label;
    // The normalised value as the plug-in reports it. It need not be finite: printJson() checks
    // for that before writing a number.
    float value;
    ParameterRange range;
    // Answered by the plug-in for VST 2 and VST 3; stays true for the other formats, which are not
    // asked.
    bool automatable;
    // Also holds the hints of a LADSPA port; empty for VST 2, CLAP and LV2.
    std::vector<std::string> notes;  // what else a VST 3 parameter is flagged: "read-only", "hidden", ...
};

// What only VST 2 plug-ins tell.
struct Vst2Info {
    std::string entry;
    std::string product;
    int32_t uniqueId;
    int32_t version;
    // This and vstVersion are the plug-in's raw dispatcher answers, printed as plain numbers
    // without interpretation.
    VstIntPtr vendorVersion;
    VstIntPtr vstVersion;
    std::string category;
    int32_t latency;
    std::vector<std::string> flags;
};

// What only VST 3 plug-ins tell.
struct Vst3Info {
    std::string binary;
    std::string categories;
    std::vector<pluginhost::Vst3Plugin::Bus> buses;
};

// What only LADSPA plug-ins tell.
struct LadspaInfo {
    std::string label;
    unsigned long uniqueId;
    std::string copyright;
    std::vector<std::string> properties;
    std::vector<pluginhost::LadspaPlugin::Entry> library;  // every plug-in of the file
    std::vector<std::string> controlOutputs;
};

// The whole report, independent of the output form. gather() initialises it by position, so a
// member added or moved here must be added or moved there as well. A format without its own
// optional part (CLAP, LV2) leaves all three empty.
struct PluginInfo {
    std::string path;
    std::string format;
    std::string name;
    std::string vendor;
    std::string
        id;  // an LV2 plug-in's URI, a CLAP plug-in's id, a VST 3 class id or a LADSPA label; "" for VST 2
    std::string version;  // a CLAP or VST 3 plug-in's version
    int32_t inputs;
    int32_t outputs;
    std::optional<Vst2Info> vst2;
    std::optional<Vst3Info> vst3;
    std::optional<LadspaInfo> ladspa;
    std::vector<ParameterInfo> parameters;
    std::vector<std::string> programs;
};

// Names a VST 2 category by its number, which is the index into the table, so the order of the
// names must not change. The number comes from the plug-in and may be anything: with 12 names, 0
// to 11 are looked up, while -1 or 12 gives "unknown", the same as 0.
const char* categoryName(VstIntPtr category) {
    static const char* const kNames[] = {"unknown",     "effect",      "synth", "analysis",
                                         "mastering",   "spatialiser", "room",  "surround",
                                         "restoration", "offline",     "shell", "generator"};
    if (category < 0 || category >= static_cast<VstIntPtr>(std::size(kNames))) return "unknown";
    return kNames[category];
}

// Names come out in the order of the table, whatever the order of the bits, and bits without an
// entry are dropped silently. An effect with the editor and synth bits set gives "editor",
// "synth"; one with no listed bit gives an empty list, which printText() shows as "none".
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

// kCanAutomate has no entry here because gather() reads that bit into ParameterInfo::automatable;
// listing it too would report it twice.
std::vector<std::string> vst3Notes(int32_t flags) {
    static const std::pair<int32_t, const char*> kFlags[] = {
        {vst3::ParameterInfo::kIsReadOnly, "read-only"},
        {vst3::ParameterInfo::kIsHidden, "hidden"},
        {vst3::ParameterInfo::kIsList, "list"},
        {vst3::ParameterInfo::kIsWrapAround, "wraps around"},
        {vst3::ParameterInfo::kIsProgramChange, "program change"},
        {vst3::ParameterInfo::kIsBypass, "bypass"},
    };
    std::vector<std::string> notes;
    for (const auto& [bit, name] : kFlags)
        if (flags & bit) notes.push_back(name);
    return notes;
}

// An empty result means that none of the three properties is set; the text output then says "none"
// and the JSON output an empty array.
std::vector<std::string> ladspaProperties(LADSPA_Properties properties) {
    static const std::pair<LADSPA_Properties, const char*> kProperties[] = {
        {LADSPA_PROPERTY_REALTIME, "real-time"},
        {LADSPA_PROPERTY_INPLACE_BROKEN, "in-place broken"},
        {LADSPA_PROPERTY_HARD_RT_CAPABLE, "hard real-time capable"},
    };
    std::vector<std::string> names;
    for (const auto& [bit, name] : kProperties)
        if (properties & bit) names.push_back(name);
    return names;
}

// The bounds of a "sample rate" port are shown at LadspaPlugin::kFirstSampleRate.
std::vector<std::string> ladspaNotes(LADSPA_PortRangeHintDescriptor hints) {
    // Only hints about how a value behaves are named. The bits for bounds and default values are
    // left out; the bounds reach the user through the parameter's range.
    static const std::pair<LADSPA_PortRangeHintDescriptor, const char*> kHints[] = {
        {LADSPA_HINT_TOGGLED, "toggle"},
        {LADSPA_HINT_INTEGER, "integer"},
        {LADSPA_HINT_LOGARITHMIC, "logarithmic"},
        {LADSPA_HINT_SAMPLE_RATE, "sample rate"},
    };
    std::vector<std::string> notes;
    for (const auto& [bit, name] : kHints)
        if (hints & bit) notes.push_back(name);
    return notes;
}

// Joins two sources: fields of the AEffect struct, read directly, and answers the plug-in's
// dispatcher computes on request. In a braced list the calls run from left to right, so the
// plug-in gets its questions in the order written, and the values must stay in the order of the
// members of Vst2Info.
Vst2Info vst2Info(const pluginhost::Vst2Plugin& plugin) {
    const vsthost::Instance& instance = plugin.instance();
    const AEffect& effect = instance.effect();
    return {plugin.library().entryName(),
            instance.productString(),
            effect.uniqueID,
            effect.version,
            instance.dispatch(effGetVendorVersion),
            instance.dispatch(effGetVstVersion),
            categoryName(instance.dispatch(effGetPlugCategory)),
            effect.initialDelay,
            flagNames(effect.flags)};
}

// Loads the plug-in, asks it everything the report needs and unloads it on return. The common
// fields are set first, then those of the format, then the parameters and programs.
PluginInfo gather(const std::string& path) {
    const LoadedPlugin loaded(path);
    const pluginhost::Plugin& plugin = loaded.plugin();
    PluginInfo info{
        path,         plugin.format(), plugin.name(), "", "", "", plugin.numInputs(), plugin.numOutputs(),
        std::nullopt, std::nullopt,    std::nullopt,  {}, {}};
    // These two casts give null for any other format. They stand ahead of the chain below because
    // the parameter loop needs them again for flags and hints.
    const auto* vst3 = dynamic_cast<const pluginhost::Vst3Plugin*>(&plugin);
    const auto* ladspa = dynamic_cast<const pluginhost::LadspaPlugin*>(&plugin);
    // VST 2 is recognised through LoadedPlugin, the other formats by the type of the plug-in
    // object. A format that matches no branch would still be reported, with an empty vendor, id
    // and version.
    if (const auto* vst2 = loaded.vst2()) {
        info.vst2 = vst2Info(*vst2);
        info.vendor = vst2->instance().vendorString();
    } else if (const auto* clap = dynamic_cast<const pluginhost::ClapPlugin*>(&plugin)) {
        info.vendor = clap->vendor();
        info.id = clap->id();
        info.version = clap->version();
    } else if (vst3 != nullptr) {
        info.vendor = vst3->vendor();
        info.id = vst3->classId();
        info.version = vst3->version();
        info.vst3 = Vst3Info{vst3->binary(), vst3->subCategories(), vst3->buses()};
    } else if (const auto* lv2 = dynamic_cast<const pluginhost::Lv2Plugin*>(&plugin)) {
        info.vendor = lv2->vendor();
        info.id = lv2->uri();
    } else if (ladspa != nullptr) {
        info.vendor = ladspa->maker();
        info.id = ladspa->label();
        info.ladspa = LadspaInfo{ladspa->label(),          ladspa->descriptor().UniqueID,
                                 ladspa->copyright(),      ladspaProperties(ladspa->descriptor().Properties),
                                 ladspa->libraryPlugins(), ladspa->controlOutputNames()};
    }
    // Holds the texts for both ends of each parameter's travel, at normalised 0 and 1. It is
    // indexed below with the parameter number and no bounds check, so it must have an entry for
    // every parameter.
    const std::vector<ParameterRange> ranges = loaded.ranges();
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        // Starts as true unless a VST 2 plug-in answers 0 for this parameter. The VST 3 branch
        // below replaces it with the parameter's own flag.
        bool automatable = !loaded.vst2() || loaded.vst2()->instance().dispatch(effCanBeAutomated, i) != 0;
        std::vector<std::string> notes;
        if (vst3 != nullptr) {
            automatable = (vst3->parameterFlags(i) & vst3::ParameterInfo::kCanAutomate) != 0;
            notes = vst3Notes(vst3->parameterFlags(i));
        }
        if (ladspa != nullptr) notes = ladspaNotes(ladspa->parameterHints(i));
        info.parameters.push_back({i, plugin.parameterName(i), trimmed(plugin.parameterDisplay(i)),
                                   trimmed(plugin.parameterUnit(i)), plugin.normalizedValue(i), ranges[i],
                                   automatable, notes});
    }
    for (int32_t i = 0; i < plugin.numPrograms(); ++i) info.programs.push_back(plugin.programName(i));
    return info;
}

// Prints one header per format, then the parts common to all: parameters, control outputs (LADSPA
// only) and programs. The labels are padded by hand to a common width, so a new one needs the same
// padding for its value to line up.
void printText(const PluginInfo& info, std::ostream& out) {
    if (info.vst2) {
        const Vst2Info& vst2 = *info.vst2;
        // The ID as characters may be empty; the hexadecimal form then stands alone, without a
        // pair of empty quotes before it.
        const std::string id = uniqueIdChars(vst2.uniqueId);
        std::string flags;
        // The separator goes before every name but the first, so "editor" and "chunks" become
        // "editor, chunks" with nothing to strip at the end. The LADSPA properties and parameter
        // notes are joined in the same way.
        for (const std::string& flag : vst2.flags) flags += (flags.empty() ? "" : ", ") + flag;
        out << "file:        " << info.path << " (entry " << vst2.entry << ")\n"
            << "format:      " << info.format << "\n"
            << "name:        " << info.name << "\n"
            << "vendor:      " << info.vendor << "\n"
            << "product:     " << vst2.product << "\n"
            << "unique ID:   " << (id.empty() ? "" : "'" + id + "' ") << uniqueIdHex(vst2.uniqueId) << "\n"
            << "version:     " << vst2.version << " (vendor version " << vst2.vendorVersion << ", VST "
            << vst2.vstVersion << ")\n"
            << "category:    " << vst2.category << "\n"
            << "audio:       " << info.inputs << " in, " << info.outputs << " out, latency " << vst2.latency
            << " frames\n"
            << "flags:       " << (flags.empty() ? "none" : flags) << "\n";
    } else if (info.vst3) {
        out << "file:        " << info.path << " (binary " << info.vst3->binary << ")\n"
            << "format:      " << info.format << "\n"
            << "name:        " << info.name << "\n"
            << "vendor:      " << info.vendor << "\n"
            << "class id:    " << info.id << "\n"
            << "version:     " << info.version << "\n"
            << "categories:  " << info.vst3->categories << "\n"
            << "audio:       " << info.inputs << " in, " << info.outputs << " out\n"
            << "buses:       " << info.vst3->buses.size() << " (audio; those vornhost uses are on)\n";
        // A bus's main flag decides both words at the end of its row: a main bus is shown as
        // "main, on", any other as "auxiliary, off".
        for (const auto& bus : info.vst3->buses) {
            char line[256];
            std::snprintf(line, sizeof line, "  %-3s  %-24s %d channel%s, %s%s\n", bus.input ? "in" : "out",
                          bus.name.c_str(), bus.channels, bus.channels == 1 ? "" : "s",
                          bus.main ? "main" : "auxiliary", bus.main ? ", on" : ", off");
            out << line;
        }
    } else if (info.ladspa) {
        const LadspaInfo& ladspa = *info.ladspa;
        std::string properties;
        for (const std::string& property : ladspa.properties)
            properties += (properties.empty() ? "" : ", ") + property;
        out << "file:        " << info.path << "\n"
            << "format:      " << info.format << "\n"
            << "name:        " << info.name << "\n"
            << "maker:       " << info.vendor << "\n"
            << "label:       " << ladspa.label << "\n"
            << "unique ID:   " << ladspa.uniqueId << "\n"
            << "copyright:   " << ladspa.copyright << "\n"
            << "properties:  " << (properties.empty() ? "none" : properties) << "\n"
            << "audio:       " << info.inputs << " in, " << info.outputs << " out\n"
            << "library:     " << ladspa.library.size() << " plug-in"
            << (ladspa.library.size() == 1 ? "" : "s")
            << " (unique ID, label, name; FILE:LABEL or FILE:UNIQUE_ID picks one)\n";
        for (const auto& entry : ladspa.library) {
            char id[32];
            // Only the number is formatted in the fixed buffer, right-aligned to eight places.
            // Label and name go straight to the stream, so their length does not matter.
            std::snprintf(id, sizeof id, "  %8lu  ", entry.uniqueId);
            out << id << entry.label << "  " << entry.name << "\n";
        }
    } else {
        out << "file:        " << info.path << "\n"
            << "format:      " << info.format << "\n"
            << "name:        " << info.name << "\n"
            << "vendor:      " << info.vendor << "\n"
            << (info.format == "LV2" ? "URI:         " : "id:          ") << info.id << "\n";
        // Among the formats that reach this branch gather() sets a version only for CLAP, so an
        // LV2 plug-in gets no version line rather than an empty one.
        if (!info.version.empty()) out << "version:     " << info.version << "\n";
        out << "audio:       " << info.inputs << " in, " << info.outputs << " out\n";
    }
    out << "parameters:  " << info.parameters.size()
        << (info.parameters.empty() ? "" : " (value as loaded, the default; normalised; range)") << "\n";
    for (const ParameterInfo& p : info.parameters) {
        char line[512];
        // The unit is added only when there is one: "-6.0" with "dB" becomes "-6.0 dB", while a
        // display without a unit gets no trailing space.
        const std::string value = p.label.empty() ? p.display : p.display + " " + p.label;
        // "not automatable" comes first and the format's own notes follow, for example "not
        // automatable, read-only". An automatable parameter without notes ends its row after the
        // range.
        std::string notes = p.automatable ? "" : "not automatable";
        for (const std::string& note : p.notes) notes += (notes.empty() ? "" : ", ") + note;
        // The widths pad but do not cut: a name longer than 24 characters stays whole and pushes
        // the rest of its row to the right.
        std::snprintf(line, sizeof line, "  %3d  %-24s %-12s (%.4f)  %s to %s%s\n", p.index, p.name.c_str(),
                      value.c_str(), p.value, p.range.atZero.c_str(), p.range.atOne.c_str(),
                      notes.empty() ? "" : ("  " + notes).c_str());
        out << line;
    }
    // For a LADSPA plug-in the count is printed even when it is 0. The numbers are positions in
    // this list, not port numbers.
    if (info.ladspa) {
        out << "control outputs: " << info.ladspa->controlOutputs.size() << "\n";
        for (size_t i = 0; i < info.ladspa->controlOutputs.size(); ++i)
            out << "  " << i << "  " << info.ladspa->controlOutputs[i] << "\n";
    }
    // LV2 presets travel in the same list as the programs of the other formats; only the heading
    // differs.
    out << (info.format == "LV2" ? "presets:     " : "programs:    ") << info.programs.size() << "\n";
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

// Writes the JSON by hand, so the commas are part of the layout: each format's branch ends with a
// comma because "parameters" always follows it. A new branch must do the same, and every string
// from the plug-in must go through json() to keep the output valid.
void printJson(const PluginInfo& info, std::ostream& out) {
    out << "{\n"
        << "  \"file\": " << json(info.path) << ",\n"
        << "  \"format\": " << json(info.format) << ",\n";
    if (info.vst2) {
        const Vst2Info& vst2 = *info.vst2;
        // uniqueId is written as a signed decimal number, so an ID with its top bit set appears
        // negative here, while the text output shows it in hexadecimal.
        out << "  \"entry\": " << json(vst2.entry) << ",\n"
            << "  \"name\": " << json(info.name) << ",\n"
            << "  \"vendor\": " << json(info.vendor) << ",\n"
            << "  \"product\": " << json(vst2.product) << ",\n"
            << "  \"uniqueId\": " << vst2.uniqueId << ",\n"
            << "  \"uniqueIdText\": " << json(uniqueIdChars(vst2.uniqueId)) << ",\n"
            << "  \"version\": " << vst2.version << ",\n"
            << "  \"vendorVersion\": " << vst2.vendorVersion << ",\n"
            << "  \"vstVersion\": " << vst2.vstVersion << ",\n"
            << "  \"category\": " << json(vst2.category) << ",\n"
            << "  \"inputs\": " << info.inputs << ",\n"
            << "  \"outputs\": " << info.outputs << ",\n"
            << "  \"latency\": " << vst2.latency << ",\n"
            << "  \"flags\": [";
        for (size_t i = 0; i < vst2.flags.size(); ++i) out << (i ? ", " : "") << json(vst2.flags[i]);
        out << "],\n";
    } else if (info.vst3) {
        out << "  \"binary\": " << json(info.vst3->binary) << ",\n"
            << "  \"name\": " << json(info.name) << ",\n"
            << "  \"vendor\": " << json(info.vendor) << ",\n"
            << "  \"classId\": " << json(info.id) << ",\n"
            << "  \"version\": " << json(info.version) << ",\n"
            << "  \"categories\": " << json(info.vst3->categories) << ",\n"
            << "  \"inputs\": " << info.inputs << ",\n"
            << "  \"outputs\": " << info.outputs << ",\n"
            << "  \"buses\": [";
        for (size_t i = 0; i < info.vst3->buses.size(); ++i) {
            const auto& bus = info.vst3->buses[i];
            out << (i ? ", " : "") << "{\"direction\": " << (bus.input ? "\"in\"" : "\"out\"")
                << ", \"name\": " << json(bus.name) << ", \"channels\": " << bus.channels
                << ", \"main\": " << (bus.main ? "true" : "false") << "}";
        }
        out << "],\n";
    } else if (info.ladspa) {
        const LadspaInfo& ladspa = *info.ladspa;
        out << "  \"name\": " << json(info.name) << ",\n"
            << "  \"vendor\": " << json(info.vendor) << ",\n"
            << "  \"label\": " << json(ladspa.label) << ",\n"
            << "  \"uniqueId\": " << ladspa.uniqueId << ",\n"
            << "  \"copyright\": " << json(ladspa.copyright) << ",\n"
            << "  \"properties\": [";
        for (size_t i = 0; i < ladspa.properties.size(); ++i)
            out << (i ? ", " : "") << json(ladspa.properties[i]);
        out << "],\n"
            << "  \"inputs\": " << info.inputs << ",\n"
            << "  \"outputs\": " << info.outputs << ",\n"
            << "  \"library\": [";
        for (size_t i = 0; i < ladspa.library.size(); ++i)
            out << (i ? ", " : "") << "{\"label\": " << json(ladspa.library[i].label)
                << ", \"uniqueId\": " << ladspa.library[i].uniqueId
                << ", \"name\": " << json(ladspa.library[i].name) << "}";
        out << "],\n"
            << "  \"controlOutputs\": [";
        for (size_t i = 0; i < ladspa.controlOutputs.size(); ++i)
            out << (i ? ", " : "") << json(ladspa.controlOutputs[i]);
        out << "],\n";
    } else {
        // Unlike the text output, this keeps "version" even when it is empty, so CLAP and LV2
        // plug-ins give the same set of keys.
        out << "  \"name\": " << json(info.name) << ",\n"
            << "  \"vendor\": " << json(info.vendor) << ",\n"
            << "  \"id\": " << json(info.id) << ",\n"
            << "  \"version\": " << json(info.version) << ",\n"
            << "  \"inputs\": " << info.inputs << ",\n"
            << "  \"outputs\": " << info.outputs << ",\n";
    }
    out << "  \"parameters\": [";
    for (size_t i = 0; i < info.parameters.size(); ++i) {
        const ParameterInfo& p = info.parameters[i];
        char value[32] = "null";  // JSON has no NaN
        // Nine significant digits are enough to get the same float back when the number is parsed.
        // Infinities are left as null too, since JSON cannot express them either.
        if (std::isfinite(p.value)) std::snprintf(value, sizeof value, "%.9g", p.value);
        out << (i ? "," : "") << "\n    {\"index\": " << p.index << ", \"name\": " << json(p.name)
            << ", \"display\": " << json(p.display) << ", \"label\": " << json(p.label)
            << ", \"value\": " << value << ", \"atZero\": " << json(p.range.atZero)
            << ", \"atOne\": " << json(p.range.atOne)
            << ", \"automatable\": " << (p.automatable ? "true" : "false");
        // The key is present only when there is something to list; a reader must take a missing
        // "flags" as none.
        if (!p.notes.empty()) {
            out << ", \"flags\": [";
            for (size_t k = 0; k < p.notes.size(); ++k) out << (k ? ", " : "") << json(p.notes[k]);
            out << "]";
        }
        out << "}";
    }
    // With parameters, the closing bracket goes on its own line after the last row; without any,
    // the array closes at once as [].
    out << (info.parameters.empty() ? "" : "\n  ") << "],\n  \"programs\": [";
    for (size_t i = 0; i < info.programs.size(); ++i) out << (i ? ", " : "") << json(info.programs[i]);
    out << "]\n}\n";
}

}  // namespace

// The record is complete before the first character is printed, so if gather() throws, no partial
// report has been written, which matters most to a program parsing the JSON.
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
