// Writes the bundle's description from the parameter and program table, at
// build time: manifest.ttl, vornout.ttl (the plug-in and its ports) and
// presets.ttl (the factory programs).
// Usage: vornout_lv2_turtle <bundle directory>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "effect/Definition.h"
#include "effect/Identity.h"
#include "lv2/Bundle.h"
#include "lv2/ControlPort.h"
#include "lv2/ModNames.h"
#include "lv2/Ports.h"

namespace {

using namespace vornout;
using namespace rux::lv2;

// True when the text can go between quotes as it is.
constexpr bool isTurtleText(std::string_view text) {
    return text.find_first_of("\"\\\n\r") == std::string_view::npos;
}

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
static_assert(everyParameter([](const ParamRow& row) { return row.description[0] != '\0'; }),
              "every parameter has a description: LV2 hosts show it as the port's comment");
static_assert(everyParameter([](const ParamRow& row) { return isTurtleText(row.description); }),
              "a description is written between quotes as it is: no quote, backslash or line break");
static_assert(
    isTurtleText(kName) && isTurtleText(kVendor) && isTurtleText(kDescription) &&
        isTurtleText(kLongDescription),
    "the identity's texts are written between quotes as they are: no quote, backslash or line break");

constexpr char kPrefixes[] =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix mod: <http://moddevices.com/ns/mod#> .\n"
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

// The stereo pair in and out, each port in its group (#in, #out) on its side.
struct AudioPort {
    uint32_t index;
    bool input;
    const char* symbol;
    const char* name;
    const char* side;
    const char* comment;
};
constexpr AudioPort kAudioPorts[] = {
    {kInLeft, true, "in_l", "Left In", "left", "The left channel of the stereo input"},
    {kInRight, true, "in_r", "Right In", "right", "The right channel of the stereo input"},
    {kOutLeft, false, "out_l", "Left Out", "left", "The left channel of the output"},
    {kOutRight, false, "out_r", "Right Out", "right", "The right channel of the output"},
};

// The bypass switch, as LV2 designates it: on processes, off bypasses.
constexpr char kEnabledName[] = "Enabled";
constexpr char kEnabledComment[] =
    "At 1, the default, the effect sounds; at 0 the input passes untouched, with a short crossfade either "
    "way";
// LV2 has no unit for a switch; this one shows its value as the whole number it is.
constexpr char kEnabledUnit[] =
    "[\n            a units:Unit ;\n            rdfs:label \"on or off\" ;\n"
    "            units:render \"%.0f\"\n        ]";

void writeAudioPort(FILE* f, const AudioPort& port) {
    std::fprintf(
        f,
        "    [\n        a lv2:%sPort , lv2:AudioPort ;\n        lv2:index %u ;\n        lv2:symbol \"%s\" ;\n"
        "        lv2:name \"%s\" ;\n        rdfs:comment \"%s\" ;\n        pg:group <%s#%s> ;\n"
        "        lv2:designation pg:%s\n    ] ,\n",
        port.input ? "Input" : "Output", static_cast<unsigned>(port.index), port.symbol, port.name,
        port.comment, kLv2Uri, port.input ? "in" : "out", port.side);
}

void writePlugin(FILE* f) {
    std::fputs(kPrefixes, f);
    std::fprintf(f,
                 "<%s#in>\n    a pg:InputGroup , pg:StereoGroup ;\n    lv2:symbol \"in\" ;\n    rdfs:label "
                 "\"Input\" .\n\n",
                 kLv2Uri);
    std::fprintf(f,
                 "<%s#out>\n    a pg:OutputGroup , pg:StereoGroup ;\n    lv2:symbol \"out\" ;\n"
                 "    rdfs:label \"Output\" .\n\n",
                 kLv2Uri);
    // The product the plug-in is the LV2 edition of.
    std::fprintf(f,
                 "<%s#project>\n    a doap:Project ;\n    doap:name \"%s\" ;\n    doap:homepage <%s> .\n\n",
                 kLv2Uri, kName, kHomepage);
    std::fprintf(f,
                 "<%s>\n    a lv2:Plugin , lv2:DynamicsPlugin , doap:Project ;\n    doap:name \"%s\" ;\n"
                 "    doap:shortdesc \"%s\" ;\n    rdfs:comment \"%s\" ;\n    mod:brand \"%s\" ;\n"
                 "    mod:label \"%s\" ;\n    doap:license <%s> ;\n    doap:maintainer [\n"
                 "        foaf:name \"%s\" ;\n        foaf:mbox <%s> ;\n        foaf:homepage <%s>\n    ] ;\n"
                 "    lv2:project <%s#project> ;\n    lv2:minorVersion %d ;\n    lv2:microVersion %d ;\n"
                 "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
                 "    opts:supportedOption bufsz:maxBlockLength ;\n    pg:mainInput <%s#in> ;\n"
                 "    pg:mainOutput <%s#out> ;\n    lv2:port\n",
                 kLv2Uri, kName, kDescription, kLongDescription, kModBrand, kModLabel, kLicencePage, kVendor,
                 kVendorMailbox, kHomepage, kLv2Uri, kLv2Version.minor, kLv2Version.micro, kLv2Uri, kLv2Uri);
    for (const AudioPort& port : kAudioPorts) writeAudioPort(f, port);
    for (int i = 0; i < kNumParams; ++i) std::fprintf(f, "%s ,\n", controlPort(kParamTable[i]).c_str());
    // The bypass switch is an integer, 0 or 1, as lv2core gives lv2:enabled
    // (xsd:int: above 0 processing, at or below 0 bypassed), not lv2:toggled:
    // some hosts (GStreamer 1.22) start every toggled port off whatever its
    // default, which would bypass the effect there; hosts find the switch by
    // its designation. Nor has it scale points, from which GStreamer would
    // make its property an enumeration instead of an integer.
    std::fprintf(f,
                 "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index %u ;\n"
                 "        lv2:symbol \"%s\" ;\n        lv2:name \"%s\" ;\n        rdfs:comment \"%s\" ;\n"
                 "        lv2:default 1 ;\n        lv2:minimum 0 ;\n        lv2:maximum 1 ;\n"
                 "        lv2:designation lv2:enabled ;\n        lv2:portProperty lv2:integer ;\n"
                 "        units:unit %s\n    ] .\n",
                 static_cast<unsigned>(kEnabledPort), kEnabledSymbol, kEnabledName, kEnabledComment,
                 kEnabledUnit);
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

bool writeFile(const std::string& path, void (*write)(FILE*)) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    write(f);
    const bool closed = std::fclose(f) == 0;
    if (!closed) std::perror(path.c_str());
    return closed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <bundle directory>\n", argv[0]);
        return 2;
    }
    const std::string bundle = argv[1];
    const bool ok = writeFile(bundle + "/vornout.ttl", writePlugin) &&
                    writeFile(bundle + "/presets.ttl", writePresets) &&
                    writeFile(bundle + "/manifest.ttl", writeManifest);
    return ok ? 0 : 1;
}
