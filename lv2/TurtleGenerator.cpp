// Writes the bundle's description from the parameter and program table, at
// build time: manifest.ttl, vornout.ttl (the plug-in and its ports) and
// presets.ttl (the factory programs).
// Usage: vornout_lv2_turtle <bundle directory> <minor version> <micro version>
#include <cstdio>
#include <string>

#include "effect/Definition.h"
#include "effect/Identity.h"
#include "lv2/Bundle.h"
#include "lv2/ControlPort.h"
#include "lv2/Ports.h"

namespace {

using namespace vornout;
using namespace rux::lv2;

// True when `test` holds for every effect row.
constexpr bool everyParameter(bool (*test)(const ParamRow&)) {
    for (int i = 0; i < kNumParams; ++i) {
        if (!test(kParamTable[i])) return false;
    }
    return true;
}
static_assert(everyParameter([](const ParamRow& row) { return isPortSymbol(row.id); }),
              "a parameter's id is its LV2 port symbol: letters, digits and _, not starting with a digit");
static_assert(everyParameter([](const ParamRow& row) { return lv2Unit(row.unit) != nullptr; }),
              "a parameter's unit has no LV2 unit here: add it to kUnits in lv2/ControlPort.h");
static_assert(everyParameter([](const ParamRow& row) { return row.kind != rux::ParamKind::Choice; }),
              "a Choice parameter is an LV2 enumeration with a scale point per choice, and a ParamRow "
              "cannot carry its choices: give ParamRow the choices first, then describe them here");
static_assert(everyParameter(valuesFitTheKind),
              "an Integer parameter's range and default are whole numbers, and a Toggle goes from 0 to 1 "
              "with a default of 0 or 1: LV2 hosts show them as integer ports");

constexpr char kPrefixes[] =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// "Very Vorn" -> "very-vorn": a preset's name as the fragment of its URI.
std::string slug(const char* name) {
    std::string out;
    for (const char* c = name; *c != '\0'; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')) {
            out += *c;
        } else if (*c >= 'A' && *c <= 'Z') {
            out += static_cast<char>(*c - 'A' + 'a');
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    return out;
}

std::string presetUri(const ProgramRow& program) {
    return std::string(kLv2Uri) + "#preset-" + slug(program.name);
}

void writeAudioPort(FILE* f, uint32_t index, bool input, const char* symbol, const char* name,
                    const char* side) {
    std::fprintf(
        f,
        "    [\n        a lv2:%sPort , lv2:AudioPort ;\n        lv2:index %u ;\n        lv2:symbol \"%s\" ;\n"
        "        lv2:name \"%s\" ;\n        pg:group <%s#%s> ;\n        lv2:designation pg:%s\n    ] ,\n",
        input ? "Input" : "Output", static_cast<unsigned>(index), symbol, name, kLv2Uri, input ? "in" : "out",
        side);
}

void writePlugin(FILE* f, const char* minor, const char* micro) {
    std::fputs(kPrefixes, f);
    std::fprintf(f,
                 "<%s#in>\n    a pg:InputGroup , pg:StereoGroup ;\n    lv2:symbol \"in\" ;\n    rdfs:label "
                 "\"Input\" .\n\n",
                 kLv2Uri);
    std::fprintf(f,
                 "<%s#out>\n    a pg:OutputGroup , pg:StereoGroup ;\n    lv2:symbol \"out\" ;\n"
                 "    rdfs:label \"Output\" .\n\n",
                 kLv2Uri);
    std::fprintf(
        f,
        "<%s>\n    a lv2:Plugin , lv2:DynamicsPlugin , doap:Project ;\n    doap:name \"%s\" ;\n"
        "    doap:maintainer [ foaf:name \"%s\" ] ;\n    lv2:minorVersion %s ;\n    lv2:microVersion %s ;\n"
        "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
        "    opts:supportedOption bufsz:maxBlockLength ;\n    pg:mainInput <%s#in> ;\n"
        "    pg:mainOutput <%s#out> ;\n    lv2:port\n",
        kLv2Uri, kName, kVendor, minor, micro, kLv2Uri, kLv2Uri);
    writeAudioPort(f, kInLeft, true, "in_l", "Left In", "left");
    writeAudioPort(f, kInRight, true, "in_r", "Right In", "right");
    writeAudioPort(f, kOutLeft, false, "out_l", "Left Out", "left");
    writeAudioPort(f, kOutRight, false, "out_r", "Right Out", "right");
    for (int i = 0; i < kNumParams; ++i) std::fprintf(f, "%s ,\n", controlPort(kParamTable[i]).c_str());
    // The bypass switch is an integer, 0 or 1, as lv2core gives lv2:enabled
    // (xsd:int: above 0 processing, at or below 0 bypassed), not lv2:toggled:
    // some hosts (GStreamer 1.22) start every toggled port off whatever its
    // default, which would bypass the effect there; hosts find the switch by
    // its designation.
    std::fprintf(f,
                 "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index %u ;\n"
                 "        lv2:symbol \"%s\" ;\n        lv2:name \"Enabled\" ;\n        lv2:default 1 ;\n"
                 "        lv2:minimum 0 ;\n        lv2:maximum 1 ;\n        lv2:designation lv2:enabled ;\n"
                 "        lv2:portProperty lv2:integer\n    ] .\n",
                 static_cast<unsigned>(kEnabledPort), kEnabledSymbol);
}

void writePresets(FILE* f) {
    std::fputs(kPrefixes, f);
    for (const ProgramRow& program : kProgramTable) {
        std::fprintf(
            f, "<%s>\n    a pset:Preset ;\n    lv2:appliesTo <%s> ;\n    rdfs:label \"%s\" ;\n    lv2:port",
            presetUri(program).c_str(), kLv2Uri, program.name);
        for (int i = 0; i < kNumParams; ++i) {
            std::fprintf(f, "%s [\n        lv2:symbol \"%s\" ;\n        pset:value %s\n    ]",
                         i == 0 ? "" : " ,", program.values[i].id, decimal(program.values[i].plain).c_str());
        }
        std::fputs(" .\n\n", f);
    }
}

void writeManifest(FILE* f) {
    std::fputs(kPrefixes, f);
    std::fprintf(
        f, "<%s>\n    a lv2:Plugin ;\n    lv2:binary <%s> ;\n    rdfs:seeAlso <vornout.ttl> , <%s> .\n\n",
        kLv2Uri, kBinaryName, kModguiTurtle);
    for (const ProgramRow& program : kProgramTable) {
        std::fprintf(
            f, "<%s>\n    a pset:Preset ;\n    lv2:appliesTo <%s> ;\n    rdfs:seeAlso <presets.ttl> .\n\n",
            presetUri(program).c_str(), kLv2Uri);
    }
}

bool writeFile(const std::string& path, void (*write)(FILE*, const char*, const char*), const char* minor,
               const char* micro) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    write(f, minor, micro);
    const bool closed = std::fclose(f) == 0;
    if (!closed) std::perror(path.c_str());
    return closed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <bundle directory> <minor version> <micro version>\n", argv[0]);
        return 2;
    }
    const std::string bundle = argv[1];
    const bool ok = writeFile(bundle + "/vornout.ttl", writePlugin, argv[2], argv[3]) &&
                    writeFile(
                        bundle + "/presets.ttl", [](FILE* f, const char*, const char*) { writePresets(f); },
                        argv[2], argv[3]) &&
                    writeFile(
                        bundle + "/manifest.ttl", [](FILE* f, const char*, const char*) { writeManifest(f); },
                        argv[2], argv[3]);
    return ok ? 0 : 1;
}
