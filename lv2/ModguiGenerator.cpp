// Writes the bundle's MOD GUI from the parameter table, at build time:
// modgui.ttl (the GUI, its files and its controls), and in modgui/ the HTML
// template MOD's web interface draws the pedal with and its stylesheet, with
// one knob per parameter at the place lv2/modgui/Layout.h gives it. The images
// they name are drawn by lv2/modgui/DrawImages.cpp and copied in beside them.
// Usage: vornout_lv2_modgui <bundle directory>
#include <cstdio>
#include <string>
#include <string_view>

#include "effect/Definition.h"
#include "effect/Identity.h"
#include "lv2/Bundle.h"
#include "lv2/ModNames.h"
#include "lv2/modgui/Layout.h"

namespace {

using namespace vornout;
using namespace rux::lv2::modgui;
using rux::lv2::kModBrand;
using rux::lv2::kModLabel;

// The GUI's files, in the bundle's modgui/ directory.
constexpr char kResources[] = "modgui";
constexpr char kTemplate[] = "icon.html";
constexpr char kStylesheet[] = "stylesheet.css";
constexpr char kScreenshot[] = "screenshot.png";
constexpr char kThumbnail[] = "thumbnail.png";

// The face's colour and the knobs' as the GUI names them: the template gets
// the colour back from MOD as {{color}}, the class the stylesheet gives the
// face; the knobs are drawn black.
constexpr char kColor[] = "copper";
constexpr char kKnobColor[] = "black";

// Which knob each parameter gets: Vorn, the one the effect is about, the
// large one in the middle.
struct KnobOf {
    const char* id;
    const Knob* knob;
};
constexpr KnobOf kKnobs[] = {{"vol", &kSmallKnob}, {"vorn", &kLargeKnob}};

constexpr bool everyParameterHasOneKnob() {
    if (sizeof kKnobs / sizeof kKnobs[0] != size_t(kNumParams)) return false;
    for (int i = 0; i < kNumParams; ++i) {
        if (paramIndex(kKnobs[i].id) < 0) return false;
        for (int j = 0; j < i; ++j) {
            if (std::string_view(kKnobs[i].id) == kKnobs[j].id) return false;
        }
    }
    return true;
}
static_assert(everyParameterHasOneKnob(), "each parameter of the table has one knob on the pedal");

constexpr char kPrefixes[] =
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix modgui: <http://moddevices.com/ns/modgui#> .\n\n";

std::string resource(const char* file) {
    return std::string(kResources) + "/" + file;
}

void writeTurtle(FILE* f) {
    std::fputs(kPrefixes, f);
    std::fprintf(
        f,
        "<%s>\n    modgui:gui [\n        modgui:resourcesDirectory <%s> ;\n"
        "        modgui:iconTemplate <%s> ;\n        modgui:stylesheet <%s> ;\n"
        "        modgui:screenshot <%s> ;\n        modgui:thumbnail <%s> ;\n"
        "        modgui:brand \"%s\" ;\n        modgui:label \"%s\" ;\n        modgui:color \"%s\" ;\n"
        "        modgui:knob \"%s\" ;\n        modgui:port",
        kLv2Uri, kResources, resource(kTemplate).c_str(), resource(kStylesheet).c_str(),
        resource(kScreenshot).c_str(), resource(kThumbnail).c_str(), kModBrand, kModLabel, kColor,
        kKnobColor);
    // A GUI port's index is its place among the GUI's ports; the symbol ties
    // it to the plug-in's.
    for (int i = 0; i < kNumParams; ++i) {
        std::fprintf(f,
                     "%s [\n            lv2:index %d ;\n            lv2:symbol \"%s\" ;\n"
                     "            lv2:name \"%s\"\n        ]",
                     i == 0 ? "" : " ,", i, kParamTable[i].id, kParamTable[i].name);
    }
    std::fputs("\n    ] .\n", f);
}

// The audio jacks as MOD draws them on every pedal, one per port it lists.
void writeJacks(FILE* f, const char* direction, const char* side) {
    std::fprintf(
        f,
        "    <div class=\"mod-pedal-%s\">\n        {{#effect.ports.audio.%s}}\n"
        "        <div class=\"mod-%s mod-%s-disconnected\" title=\"{{name}}\" mod-role=\"%s-audio-port\" "
        "mod-port-symbol=\"{{symbol}}\">\n            <div class=\"mod-pedal-%s-image\"></div>\n"
        "        </div>\n        {{/effect.ports.audio.%s}}\n    </div>\n",
        side, direction, side, side, direction, side, direction);
}

void writeTemplate(FILE* f) {
    std::fputs(
        "<div class=\"vornout{{{cns}}} vornout-{{color}}\">\n"
        "    <div class=\"mod-drag-handle\" mod-role=\"drag-handle\"></div>\n"
        "    <div class=\"vornout-brand\">{{brand}}</div>\n"
        "    <div class=\"vornout-label\">{{label}}</div>\n",
        f);
    for (const KnobOf& k : kKnobs) {
        const ParamRow& row = kParamTable[paramIndex(k.id)];
        std::fprintf(
            f,
            "    <div class=\"vornout-knob vornout-knob-%s vornout-%s\" mod-role=\"input-control-port\" "
            "mod-port-symbol=\"%s\" title=\"%s\"></div>\n"
            "    <div class=\"vornout-name vornout-name-%s\">%s</div>\n",
            k.knob->name, row.id, row.id, row.name, row.id, row.name);
    }
    std::fputs(
        "    <div class=\"vornout-light\" mod-role=\"bypass-light\"></div>\n"
        "    <div class=\"vornout-footswitch\" mod-role=\"bypass\"></div>\n",
        f);
    writeJacks(f, "input", "input");
    writeJacks(f, "output", "output");
    std::fputs("</div>\n", f);
}

// A rule of the stylesheet, scoped to this plug-in's pedals ({{{cns}}} is the
// class MOD gives each plug-in's GUI).
void rule(FILE* f, const std::string& selector, const std::string& body) {
    std::fprintf(f, ".vornout{{{cns}}}%s {\n%s}\n", selector.c_str(), body.c_str());
}

std::string px(const char* property, int value) {
    return "    " + std::string(property) + ": " + std::to_string(value) + "px;\n";
}

// An image the GUI's resources hold, as MOD serves them to this plug-in.
std::string image(const char* file) {
    return std::string("    background-image: url(/resources/") + file +
           "{{{ns}}});\n"
           "    background-repeat: no-repeat;\n";
}

void writeStylesheet(FILE* f) {
    rule(f, "",
         "    position: relative;\n" + px("width", kPedalWidth) + px("height", kPedalHeight) +
             "    border-radius: 14px;\n    font-family: sans-serif;\n    color: #f2e8d5;\n"
             "    user-select: none;\n");
    rule(f, std::string(".vornout-") + kColor,
         "    background: linear-gradient(172deg, #c06a34 0%, #9a4a22 55%, #6a2e16 100%);\n"
         "    box-shadow: inset 0 2px 0 rgba(255, 220, 180, 0.35), inset 0 -3px 0 rgba(0, 0, 0, 0.35);\n");
    rule(f, " .vornout-brand",
         "    position: absolute;\n    left: 0;\n    right: 0;\n    top: 18px;\n    text-align: center;\n"
         "    font-size: 11px;\n    letter-spacing: 3px;\n    text-transform: uppercase;\n    opacity: "
         "0.8;\n");
    rule(f, " .vornout-label",
         "    position: absolute;\n    left: 0;\n    right: 0;\n    top: 34px;\n    text-align: center;\n"
         "    font-size: 26px;\n    font-weight: bold;\n    text-shadow: 0 1px 2px rgba(0, 0, 0, 0.5);\n");
    rule(f, " .vornout-knob", "    position: absolute;\n    z-index: 30;\n    cursor: pointer;\n");
    for (const Knob* k : {&kLargeKnob, &kSmallKnob}) {
        rule(f, std::string(" .vornout-knob-") + k->name,
             px("width", k->size) + px("height", k->size) + image(k->image));
    }
    // Each parameter's knob at its place, its name centred under it.
    constexpr int kNameWidth = 100;
    constexpr int kNameGap = 2;
    rule(f, " .vornout-name",
         "    position: absolute;\n" + px("width", kNameWidth) +
             "    text-align: center;\n    font-size: 12px;\n    font-weight: bold;\n    letter-spacing: "
             "1px;\n"
             "    text-transform: uppercase;\n");
    for (const KnobOf& k : kKnobs) {
        rule(f, std::string(" .vornout-") + k.id, px("left", k.knob->left) + px("top", k.knob->top));
        rule(f, std::string(" .vornout-name-") + k.id,
             px("left", k.knob->left + (k.knob->size - kNameWidth) / 2) +
                 px("top", k.knob->top + k.knob->size + kNameGap));
    }
    rule(f, " .vornout-light",
         "    position: absolute;\n" + px("left", kLightLeft) + px("top", kLightTop) +
             px("width", kLightSize) + px("height", kLightSize) + image(kLightImage));
    rule(f, " .vornout-light.on", "    background-position: 0 -" + std::to_string(kLightSize) + "px;\n");
    rule(f, " .vornout-footswitch",
         "    position: absolute;\n    z-index: 30;\n    cursor: pointer;\n" +
             px("left", (kPedalWidth - kFootswitchSize) / 2) + px("top", kFootswitchTop) +
             px("width", kFootswitchSize) + px("height", kFootswitchSize) + image(kFootswitchImage));
    rule(f, " .vornout-footswitch.on",
         "    background-position: 0 -" + std::to_string(kFootswitchSize) + "px;\n");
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
    const bool ok = writeFile(bundle + "/" + rux::lv2::kModguiTurtle, writeTurtle) &&
                    writeFile(bundle + "/" + resource(kTemplate), writeTemplate) &&
                    writeFile(bundle + "/" + resource(kStylesheet), writeStylesheet);
    return ok ? 0 : 1;
}
