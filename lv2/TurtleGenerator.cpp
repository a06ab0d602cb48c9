// Writes the bundle's description from the parameter and program table, at
// build time: manifest.ttl, vornout.ttl (the plug-in and its ports) and
// presets.ttl (the factory programs).
// Usage: vornout_lv2_turtle <bundle directory> <minor version> <micro version>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "effect/Definition.h"
#include "effect/Identity.h"
#include "lv2/Bundle.h"
#include "lv2/Ports.h"

namespace {

using namespace vornout;
using namespace rux::lv2;

constexpr bool allContinuous() {
    for (int i = 0; i < kNumParams; ++i) {
        if (kParamTable[i].kind != rux::ParamKind::Continuous) return false;
    }
    return true;
}
static_assert(allContinuous(), "only continuous parameters are described as LV2 ports");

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

// The shortest decimal with a point that reads back as the same float.
std::string decimal(float value) {
    char text[64];
    for (int places = 1; places <= 12; ++places) {
        std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return text;
    }
    std::snprintf(text, sizeof text, "%.9e", static_cast<double>(value));
    return text;
}

// Turtle's unit for a parameter's unit text; false for a unit it lacks.
bool unitUri(const char* unit, std::string& uri) {
    if (std::strcmp(unit, "%") == 0) {
        uri = "units:pc";
    } else if (std::strcmp(unit, "dB") == 0) {
        uri = "units:db";
    } else {
        return std::strcmp(unit, "") == 0;
    }
    return true;
}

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

// A parameter's id is its port symbol: a C identifier.
bool isSymbol(const char* id) {
    if (*id == '\0' || (*id >= '0' && *id <= '9')) return false;
    for (const char* c = id; *c != '\0'; ++c) {
        const bool ok =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_';
        if (!ok) return false;
    }
    return true;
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

bool writePlugin(FILE* f, const char* minor, const char* micro) {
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
    for (int i = 0; i < kNumParams; ++i) {
        const ParamRow& row = kParamTable[i];
        std::string unit;
        if (!isSymbol(row.id) || !unitUri(row.unit, unit)) {
            std::fprintf(stderr, "parameter '%s': not a port symbol, or unit '%s' has no LV2 unit\n", row.id,
                         row.unit);
            return false;
        }
        std::fprintf(f,
                     "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index %u ;\n"
                     "        lv2:symbol \"%s\" ;\n        lv2:name \"%s\" ;\n        lv2:default %s ;\n"
                     "        lv2:minimum %s ;\n        lv2:maximum %s%s%s\n    ] ,\n",
                     static_cast<unsigned>(row.lv2Port), row.id, row.name, decimal(row.defaultValue).c_str(),
                     decimal(row.minValue).c_str(), decimal(row.maxValue).c_str(),
                     unit.empty() ? "" : " ;\n        units:unit ", unit.c_str());
    }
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
    return true;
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
    std::fprintf(f, "<%s>\n    a lv2:Plugin ;\n    lv2:binary <%s> ;\n    rdfs:seeAlso <vornout.ttl> .\n\n",
                 kLv2Uri, kBinaryName);
    for (const ProgramRow& program : kProgramTable) {
        std::fprintf(
            f, "<%s>\n    a pset:Preset ;\n    lv2:appliesTo <%s> ;\n    rdfs:seeAlso <presets.ttl> .\n\n",
            presetUri(program).c_str(), kLv2Uri);
    }
}

bool writeFile(const std::string& path, bool (*write)(FILE*, const char*, const char*), const char* minor,
               const char* micro) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = write(f, minor, micro);
    const bool closed = std::fclose(f) == 0;
    if (!closed) std::perror(path.c_str());
    return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <bundle directory> <minor version> <micro version>\n", argv[0]);
        return 2;
    }
    const std::string bundle = argv[1];
    const bool ok =
        writeFile(bundle + "/vornout.ttl", writePlugin, argv[2], argv[3]) &&
        writeFile(
            bundle + "/presets.ttl", [](FILE* f, const char*, const char*) { return writePresets(f), true; },
            argv[2], argv[3]) &&
        writeFile(
            bundle + "/manifest.ttl",
            [](FILE* f, const char*, const char*) { return writeManifest(f), true; }, argv[2], argv[3]);
    return ok ? 0 : 1;
}
