// The bundle's MOD GUI as MOD's web interface reads it, checked without MOD:
// the description, found through the bundle's manifest by lilv, names files
// the bundle holds and only the plug-in's own control ports; the template
// draws those ports and the bypass switch, and fills in only what MOD gives a
// template; the stylesheet's images are where it says and of the sizes it
// shows them at, knobs as MOD's film strips and switches as two stacked
// frames.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Lv2Render.h"
#include "effect/Identity.h"
#include "lv2/modgui/Layout.h"

namespace {

constexpr char kModgui[] = "http://moddevices.com/ns/modgui#";

struct Size {
    uint32_t width = 0, height = 0;
};

// A PNG file's size from its header, {0, 0} when it is no PNG.
Size pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return {};
    const auto be32 = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               header[at + 3];
    };
    return {be32(16), be32(20)};
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isFile(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// Every match of `pattern`'s first group in `text`.
std::vector<std::string> captures(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// One rule of the stylesheet: the last class its selector names, and its
// properties.
struct Rule {
    std::string selector;
    std::map<std::string, std::string> properties;
    std::string lastClass() const {
        const std::vector<std::string> classes = captures(selector, R"(\.([A-Za-z0-9_-]+))");
        return classes.empty() ? "" : classes.back();
    }
    int pixels(const char* property) const {
        const auto it = properties.find(property);
        return it != properties.end() ? std::atoi(it->second.c_str()) : -1;
    }
};

// The stylesheet's rules, with MOD's names for this plug-in ({{{cns}}},
// {{{ns}}}) taken out as MOD fills them in.
std::vector<Rule> rules(std::string css) {
    for (const char* name : {"{{{cns}}}", "{{{ns}}}"}) {
        for (size_t at; (at = css.find(name)) != std::string::npos;) css.erase(at, std::string(name).size());
    }
    std::vector<Rule> found;
    const std::regex ruleRe(R"(([^{}]+)\{([^{}]*)\})");
    const std::regex propertyRe(R"(([a-z-]+)\s*:\s*([^;]+);)");
    for (auto it = std::sregex_iterator(css.begin(), css.end(), ruleRe); it != std::sregex_iterator(); ++it) {
        Rule rule{std::regex_replace((*it)[1].str(), std::regex(R"(^\s+|\s+$)"), ""), {}};
        const std::string body = (*it)[2];
        for (auto p = std::sregex_iterator(body.begin(), body.end(), propertyRe); p != std::sregex_iterator();
             ++p)
            rule.properties[(*p)[1]] = (*p)[2];
        found.push_back(rule);
    }
    return found;
}

class Lv2ModguiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(plugin(), nullptr);
        LilvNodes* guis = lilv_plugin_get_value(plugin(), uri("gui"));
        ASSERT_NE(guis, nullptr) << "no modgui:gui: the manifest does not lead lilv to the MOD GUI";
        ASSERT_EQ(lilv_nodes_size(guis), 1u);
        gui_ = lilv_node_duplicate(lilv_nodes_get_first(guis));
        lilv_nodes_free(guis);
    }
    ~Lv2ModguiTest() override {
        lilv_node_free(gui_);
        for (LilvNode* node : nodes_) lilv_node_free(node);
    }

    const LilvPlugin* plugin() const { return lv2_.lilvPlugin(); }
    LilvWorld* world() const { return lv2_.world(); }
    // A node for a URI, a modgui: term when it has no scheme, freed with the fixture.
    const LilvNode* uri(const std::string& term) {
        const std::string full = term.find(':') == std::string::npos ? kModgui + term : term;
        nodes_.push_back(lilv_new_uri(world(), full.c_str()));
        return nodes_.back();
    }
    // The GUI's value for a modgui: property as a string or path, "" without one.
    std::string value(const LilvNode* subject, const std::string& property) {
        LilvNode* node = lilv_world_get(world(), subject, uri(property), nullptr);
        std::string text;
        if (node != nullptr && lilv_node_is_uri(node)) {
            char* path = lilv_file_uri_parse(lilv_node_as_uri(node), nullptr);
            text = path != nullptr ? path : "";
            lilv_free(path);
        } else if (node != nullptr) {
            text = lilv_node_as_string(node);
        }
        lilv_node_free(node);
        return text;
    }
    std::string guiFile(const char* property) { return value(gui_, property); }
    std::string resources() { return guiFile("resourcesDirectory"); }

    // The plug-in's control inputs by symbol, with their names, except the
    // lv2:enabled switch, which MOD draws as the pedal's footswitch.
    std::map<std::string, std::string> controlInputs() {
        std::map<std::string, std::string> ports;
        for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin()); ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin(), i);
            if (!lilv_port_is_a(plugin(), port, uri(LV2_CORE__ControlPort)) ||
                !lilv_port_is_a(plugin(), port, uri(LV2_CORE__InputPort)))
                continue;
            LilvNodes* designations = lilv_port_get_value(plugin(), port, uri(LV2_CORE__designation));
            const bool enabled =
                designations != nullptr && lilv_nodes_contains(designations, uri(LV2_CORE__enabled));
            lilv_nodes_free(designations);
            if (enabled) continue;
            LilvNode* name = lilv_port_get_name(plugin(), port);
            ports[lilv_node_as_string(lilv_port_get_symbol(plugin(), port))] = lilv_node_as_string(name);
            lilv_node_free(name);
        }
        return ports;
    }

    lv2test::Lv2Plugin lv2_{VORNOUT_LV2_BUNDLE};
    LilvNode* gui_ = nullptr;
    std::vector<LilvNode*> nodes_;
};

TEST_F(Lv2ModguiTest, GuiFilesAreInTheBundleWithTheBrandAndLabel) {
    const std::string bundle = std::string(VORNOUT_LV2_BUNDLE) + "/";
    const std::string dir = resources();
    ASSERT_EQ(dir.rfind(bundle, 0), 0u) << dir;
    // MOD serves the template's and stylesheet's images from the resources
    // directory, and reads the template and stylesheet from files of their own.
    for (const char* property : {"iconTemplate", "stylesheet", "screenshot", "thumbnail"}) {
        const std::string path = guiFile(property);
        EXPECT_EQ(path.rfind(dir + "/", 0), 0u) << property << " " << path;
        EXPECT_TRUE(isFile(path)) << property << " " << path;
    }
    // MOD shows at most 11 characters of the brand and 16 of the label.
    EXPECT_EQ(value(gui_, "brand"), vornout::kVendor);
    EXPECT_EQ(value(gui_, "label"), vornout::kName);
    EXPECT_LE(value(gui_, "brand").size(), 11u);
    EXPECT_LE(value(gui_, "label").size(), 16u);
}

TEST_F(Lv2ModguiTest, GuiPortsAreThePluginsControls) {
    // MOD numbers a GUI's ports 0, 1, ... among themselves and drops any
    // other index; each names a control of the plug-in by symbol.
    std::map<std::string, std::string> listed;
    std::set<int> indices;
    LilvNodes* ports = lilv_world_find_nodes(world(), gui_, uri("port"), nullptr);
    ASSERT_NE(ports, nullptr);
    LILV_FOREACH(nodes, it, ports) {
        const LilvNode* port = lilv_nodes_get(ports, it);
        indices.insert(std::atoi(value(port, LV2_CORE__index).c_str()));
        listed[value(port, LV2_CORE__symbol)] = value(port, LV2_CORE__name);
    }
    const int count = static_cast<int>(lilv_nodes_size(ports));
    lilv_nodes_free(ports);
    EXPECT_EQ(listed, controlInputs());
    EXPECT_EQ(static_cast<int>(indices.size()), count);
    EXPECT_TRUE(indices.empty() || (*indices.begin() == 0 && *indices.rbegin() == count - 1));
}

TEST_F(Lv2ModguiTest, TemplateDrawsEveryControlAndOnlyThose) {
    const std::string html = readText(guiFile("iconTemplate"));
    ASSERT_FALSE(html.empty());
    const std::map<std::string, std::string> controls = controlInputs();
    // A port named outside MOD's loops over the audio ports ({{symbol}}) is
    // a control of the plug-in, each drawn once.
    std::map<std::string, int> drawn;
    for (const std::string& symbol : captures(html, R"re(mod-port-symbol="([^"]*)")re")) {
        if (symbol == "{{symbol}}") continue;
        EXPECT_EQ(controls.count(symbol), 1u) << "the template names a port the plug-in lacks: " << symbol;
        ++drawn[symbol];
    }
    for (const auto& [symbol, name] : controls) EXPECT_EQ(drawn[symbol], 1) << symbol;
    // MOD's roles: the footswitch, its light, the handle it moves the pedal
    // by, the audio jacks.
    const std::vector<std::string> roles = captures(html, R"re(mod-role="([^"]*)")re");
    const std::multiset<std::string> present(roles.begin(), roles.end());
    for (const char* role :
         {"bypass", "bypass-light", "drag-handle", "input-audio-port", "output-audio-port"})
        EXPECT_EQ(present.count(role), 1u) << role;
    EXPECT_EQ(present.count("input-control-port"), controls.size());
    // Only what MOD fills a template with: the plug-in's class, the GUI's
    // brand, label and colour, and the audio ports in loops.
    const std::set<std::string> kFilled = {"{cns}",
                                           "brand",
                                           "label",
                                           "color",
                                           "#effect.ports.audio.input",
                                           "/effect.ports.audio.input",
                                           "#effect.ports.audio.output",
                                           "/effect.ports.audio.output",
                                           "name",
                                           "symbol"};
    for (const std::string& tag : captures(html, R"(\{\{(\{?[^{}]+\}?)\}\})"))
        EXPECT_EQ(kFilled.count(tag), 1u)
            << "{{" << tag << "}} is none of the names this template takes from MOD";
    EXPECT_NE(value(gui_, "color"), "");
}

TEST_F(Lv2ModguiTest, ImagesHaveTheSizesTheStylesheetGivesThem) {
    const std::string css = readText(guiFile("stylesheet"));
    const std::string html = readText(guiFile("iconTemplate"));
    ASSERT_FALSE(css.empty());
    // Every image is one MOD serves from the GUI's resources: url(/resources/<file>{{{ns}}}).
    for (const std::string& url : captures(css + html, R"(url\(([^)]*)\))")) {
        const std::smatch m = [&] {
            std::smatch match;
            std::regex_match(url, match, std::regex(R"(/resources/([^/{}]+)\{\{\{ns\}\}\})"));
            return match;
        }();
        ASSERT_FALSE(m.empty()) << "MOD does not serve " << url;
        EXPECT_TRUE(isFile(resources() + "/" + m[1].str())) << url;
    }

    const std::vector<Rule> all = rules(css);
    std::map<std::string, Rule> byClass;
    for (const Rule& rule : all) byClass[rule.selector] = rule;
    int images = 0;
    for (const Rule& rule : all) {
        const auto background = rule.properties.find("background-image");
        if (background == rule.properties.end()) continue;
        ++images;
        const std::string file = captures(background->second, R"(/resources/([^)]+)\))").at(0);
        const Size image = pngSize(resources() + "/" + file);
        const int width = rule.pixels("width"), height = rule.pixels("height");
        // The role of the element the rule draws, from the template.
        const std::vector<std::string> roles =
            captures(html, R"re(<div class="(?:[^"]* )?)re" + rule.lastClass() +
                               R"re((?: [^"]*)?" mod-role="([^"]*)")re");
        ASSERT_EQ(roles.size(), 1u) << rule.selector;
        SCOPED_TRACE(rule.selector + " " + file + " " + std::to_string(image.width) + "x" +
                     std::to_string(image.height) + " shown at " + std::to_string(width) + "x" +
                     std::to_string(height));
        if (roles[0] == "input-control-port") {
            // MOD's film widget: frames of the element's width side by side,
            // as many as the image's width holds.
            EXPECT_EQ(int(image.height), height);
            EXPECT_GT(width, 0);
            EXPECT_EQ(int(image.width) % width, 0);
            EXPECT_GE(int(image.width) / width, 2);
        } else {
            // The footswitch and the light: off above on, and the "on" rule
            // shows the lower frame.
            ASSERT_TRUE(roles[0] == "bypass" || roles[0] == "bypass-light") << roles[0];
            EXPECT_EQ(int(image.width), width);
            EXPECT_EQ(int(image.height), 2 * height);
            const auto on = byClass.find(rule.selector + ".on");
            ASSERT_NE(on, byClass.end());
            EXPECT_EQ(on->second.properties["background-position"], "0 -" + std::to_string(height) + "px");
        }
    }
    EXPECT_EQ(images, static_cast<int>(controlInputs().size()) + 2);

    // The screenshot is the pedal at its size; the thumbnail the same shape,
    // as high as MOD's plug-in list shows it.
    const Rule& pedal = byClass.at(".vornout");
    const Size screenshot = pngSize(guiFile("screenshot"));
    EXPECT_EQ(int(screenshot.width), pedal.pixels("width"));
    EXPECT_EQ(int(screenshot.height), pedal.pixels("height"));
    const Size thumbnail = pngSize(guiFile("thumbnail"));
    EXPECT_EQ(int(thumbnail.height), rux::lv2::modgui::kThumbnailHeight);
    EXPECT_NEAR(double(thumbnail.width) / thumbnail.height, double(screenshot.width) / screenshot.height,
                1.0 / thumbnail.height);
}

}  // namespace
