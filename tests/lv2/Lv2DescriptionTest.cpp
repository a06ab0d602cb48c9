// What an LV2 host reads from the bundle, through lilv: the plug-in, its ports
// and its presets agree with the parameter and program table the VST 2
// edition is built from, and its maker, licence, project and version with
// the identity.
#include <gtest/gtest.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Lv2Render.h"
#include "effect/Definition.h"
#include "effect/Identity.h"
#include "lv2/ModNames.h"
#include "lv2/Ports.h"
#include "vsthost/Library.h"

namespace {

constexpr char kMod[] = "http://moddevices.com/ns/mod#";
constexpr char kDoap[] = "http://usefulinc.com/ns/doap#";

std::string mod(const char* term) {
    return std::string(kMod) + term;
}
std::string doap(const char* term) {
    return std::string(kDoap) + term;
}

class Lv2DescriptionTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the nodes are freed while
    // `lv2_` and its lilv world still exist.
    ~Lv2DescriptionTest() override {
        for (LilvNode* node : nodes_) lilv_node_free(node);
    }

    const LilvPlugin* plugin() const { return lv2_.lilvPlugin(); }
    // A node for a URI, freed with the fixture.
    const LilvNode* uri(const char* uri) {
        nodes_.push_back(lilv_new_uri(lv2_.world(), uri));
        return nodes_.back();
    }
    const LilvPort* port(uint32_t index) { return lilv_plugin_get_port_by_index(plugin(), index); }
    uint32_t portIndex(const char* symbol) const { return lv2test::port(lv2_, symbol); }
    // The port's value for `predicate` as a URI or string, "" when it has none.
    std::string portValue(uint32_t index, const char* predicate) {
        LilvNode* node = lilv_port_get(plugin(), port(index), uri(predicate));
        std::string value = node != nullptr ? lilv_node_as_string(node) : "";
        lilv_node_free(node);
        return value;
    }
    bool isA(uint32_t index, const char* type) { return lilv_port_is_a(plugin(), port(index), uri(type)); }
    // The plug-in's value for `predicate` as a URI or string, "" when it has none.
    std::string pluginValue(const char* predicate) {
        LilvNodes* nodes = lilv_plugin_get_value(plugin(), uri(predicate));
        std::string value = nodes != nullptr ? lilv_node_as_string(lilv_nodes_get_first(nodes)) : "";
        lilv_nodes_free(nodes);
        return value;
    }
    // What lilv gives as a text, "" for none; frees the node.
    static std::string text(LilvNode* node) {
        std::string value = node != nullptr ? lilv_node_as_string(node) : "";
        lilv_node_free(node);
        return value;
    }
    int pluginInt(const char* predicate) {
        LilvNodes* nodes = lilv_plugin_get_value(plugin(), uri(predicate));
        const int value = nodes != nullptr ? lilv_node_as_int(lilv_nodes_get_first(nodes)) : -1;
        lilv_nodes_free(nodes);
        return value;
    }

    lv2test::Lv2Plugin lv2_{VORNOUT_LV2_BUNDLE};
    std::vector<LilvNode*> nodes_;
};

// The expected name and maker come from the built VST 2 library at run time, not from constants,
// so the two editions are compared as a host would see them.
TEST_F(Lv2DescriptionTest, PluginIsTheVst2EditionsEffect) {
    ASSERT_NE(plugin(), nullptr);
    vsthost::Library library(VORNOUT_PLUGIN);
    vsthost::Instance vst2 = library.instantiate();
    LilvNode* name = lilv_plugin_get_name(plugin());
    EXPECT_EQ(lilv_node_as_string(name), vst2.effectName());
    lilv_node_free(name);
    LilvNode* maker = lilv_plugin_get_author_name(plugin());
    EXPECT_EQ(maker != nullptr ? lilv_node_as_string(maker) : "", vst2.vendorString());
    lilv_node_free(maker);

    EXPECT_TRUE(lilv_plugin_has_feature(plugin(), uri(LV2_CORE__hardRTCapable)));
    // An empty list means that a host offering no features at all may still instantiate the
    // plug-in. The collection belongs to the caller and is freed after the count.
    LilvNodes* required = lilv_plugin_get_required_features(plugin());
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
    EXPECT_FALSE(lilv_plugin_has_latency(plugin()));
    // The five ports beyond the parameters are the four audio ports and `enabled`. Adding any
    // other port that is not a parameter means raising this number.
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin()), static_cast<uint32_t>(vornout::kNumParams + 5));
}

// What MOD and the other hosts list a plug-in by, and lv2lint asks for.
TEST_F(Lv2DescriptionTest, MakerLicenceAndProjectAreTheIdentitys) {
    EXPECT_EQ(text(lilv_plugin_get_author_name(plugin())), vornout::kVendor);
    EXPECT_EQ(text(lilv_plugin_get_author_email(plugin())), vornout::kVendorMailbox);
    EXPECT_EQ(text(lilv_plugin_get_author_homepage(plugin())), vornout::kHomepage);
    EXPECT_EQ(pluginValue(doap("license").c_str()), vornout::kLicencePage);
    EXPECT_EQ(pluginValue(doap("shortdesc").c_str()), vornout::kDescription);
    EXPECT_EQ(pluginValue(LILV_NS_RDFS "comment"), vornout::kLongDescription);

    LilvNode* project = lilv_plugin_get_project(plugin());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(text(lilv_world_get(lv2_.world(), project, uri(doap("name").c_str()), nullptr)),
              vornout::kName);
    EXPECT_EQ(text(lilv_world_get(lv2_.world(), project, uri(doap("homepage").c_str()), nullptr)),
              vornout::kHomepage);
    lilv_node_free(project);

    // MOD shows the brand and the label whole, and files a dynamics plug-in
    // under "Dynamics". The type is asked of the description itself: lilv
    // places a plug-in in a class only from the installed vocabularies, which
    // an emulated 32-bit build cannot list here (readdir overflows on ext4's
    // 64-bit directory offsets).
    const std::string brand = pluginValue(mod("brand").c_str()), label = pluginValue(mod("label").c_str());
    EXPECT_EQ(brand, rux::lv2::kModBrand);
    EXPECT_EQ(label, rux::lv2::kModLabel);
    EXPECT_LE(rux::lv2::utf8Characters(brand), rux::lv2::kModBrandCharacters);
    EXPECT_LE(rux::lv2::utf8Characters(label), rux::lv2::kModLabelCharacters);
    EXPECT_TRUE(lilv_world_ask(lv2_.world(), lilv_plugin_get_uri(plugin()), uri(LILV_NS_RDF "type"),
                               uri(LV2_CORE__DynamicsPlugin)));
}

// Hosts show a port's comment as its description and its unit beside its
// value: every port has the one, every control port the other.
TEST_F(Lv2DescriptionTest, EveryPortHasACommentAndEveryControlAUnit) {
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports(plugin()); ++index) {
        const LilvPort* p = port(index);
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin(), p));
        SCOPED_TRACE(symbol);
        const std::string comment = portValue(index, LILV_NS_RDFS "comment");
        EXPECT_FALSE(comment.empty());
        const int param = rux::lv2::paramOfPort(index);
        if (param >= 0) {
            EXPECT_EQ(comment, vornout::kParamTable[param].description);
        }
        if (!isA(index, LV2_CORE__ControlPort)) continue;
        // A unit LV2 names, or one described in place, as the switch's is.
        LilvNode* unit = lilv_port_get(plugin(), p, uri(LV2_UNITS__unit));
        ASSERT_NE(unit, nullptr);
        if (!lilv_node_is_uri(unit)) {
            EXPECT_TRUE(lilv_world_ask(lv2_.world(), unit, uri(LILV_NS_RDF "type"), uri(LV2_UNITS__Unit)));
            EXPECT_FALSE(
                text(lilv_world_get(lv2_.world(), unit, uri(LILV_NS_RDFS "label"), nullptr)).empty());
        }
        lilv_node_free(unit);
    }
}

// The first LV2 edition, 1.1.0, said minor version 1, micro 0: a development
// release to LV2 hosts.
constexpr vornout::Lv2Version kFirstLv2Release = {1, 0};

bool newer(const vornout::Lv2Version& a, const vornout::Lv2Version& b) {
    return a.minor > b.minor || (a.minor == b.minor && a.micro > b.micro);
}
bool isRelease(const vornout::Lv2Version& v) {
    return v.minor != 0 && v.minor % 2 == 0 && v.micro % 2 == 0;
}

// LV2 hosts show an odd minor or micro version, or minor 0, as a development
// release, and load the newest of two bundles with the same URI.
TEST_F(Lv2DescriptionTest, VersionIsAReleaseNewerThanTheFirstLv2Edition) {
    const vornout::Lv2Version version = {pluginInt(LV2_CORE__minorVersion),
                                         pluginInt(LV2_CORE__microVersion)};
    EXPECT_EQ(version.minor, vornout::kLv2Version.minor);
    EXPECT_EQ(version.micro, vornout::kLv2Version.micro);
    EXPECT_TRUE(isRelease(version)) << version.minor << "." << version.micro;
    EXPECT_TRUE(newer(version, kFirstLv2Release)) << version.minor << "." << version.micro;
}

// Every version Identity.h can state, in order, is an LV2 release above the
// one before it, across majors too: the URI stays.
TEST(Lv2Version, EveryReleaseIsEvenAndAboveTheOneBefore) {
    vornout::Lv2Version before = kFirstLv2Release;
    for (int major = 1; major <= 9; ++major) {
        for (int minor = 0; minor <= 9; ++minor) {
            for (int patch = 0; patch <= 9; ++patch) {
                const vornout::Lv2Version v = vornout::lv2VersionOf(major, minor, patch);
                ASSERT_TRUE(isRelease(v)) << major << "." << minor << "." << patch;
                ASSERT_TRUE(newer(v, before)) << major << "." << minor << "." << patch;
                before = v;
            }
        }
    }
}

TEST_F(Lv2DescriptionTest, AudioPortsAreAStereoPairInAndOut) {
    // `group` is only the fragment of the group's URI, while `direction` and `side` are complete
    // LV2 URIs.
    struct Case {
        const char* symbol;
        const char* direction;
        const char* group;
        const char* side;
    };
    // Being a `std::string`, it lets `plugin + c.group` join text, giving the plug-in's URI
    // followed by "#in" or "#out". Within this test the name hides the fixture's `plugin()`.
    const std::string plugin = vornout::kLv2Uri;
    for (const Case& c : {Case{"in_l", LV2_CORE__InputPort, "#in", LV2_PORT_GROUPS__left},
                          Case{"in_r", LV2_CORE__InputPort, "#in", LV2_PORT_GROUPS__right},
                          Case{"out_l", LV2_CORE__OutputPort, "#out", LV2_PORT_GROUPS__left},
                          Case{"out_r", LV2_CORE__OutputPort, "#out", LV2_PORT_GROUPS__right}}) {
        const uint32_t index = portIndex(c.symbol);
        EXPECT_TRUE(isA(index, LV2_CORE__AudioPort)) << c.symbol;
        EXPECT_TRUE(isA(index, c.direction)) << c.symbol;
        EXPECT_EQ(portValue(index, LV2_PORT_GROUPS__group), plugin + c.group) << c.symbol;
        EXPECT_EQ(portValue(index, LV2_CORE__designation), c.side) << c.symbol;
    }
}

// Saved sessions address ports by index: these are the released ones, and a
// new parameter or port must leave every one where it is.
TEST_F(Lv2DescriptionTest, ReleasedPortIndicesNeverMove) {
    // `enabled` holds index 6 directly after the parameters at 4 and 5, so a further parameter
    // cannot take 6 and has to go to 7 or later. A row's position in the parameter table therefore
    // need not give its port index.
    const std::pair<const char*, uint32_t> released[] = {
        {"in_l", 0}, {"in_r", 1}, {"out_l", 2}, {"out_r", 3}, {"vol", 4}, {"vorn", 5}, {"enabled", 6}};
    for (const auto& [symbol, index] : released) EXPECT_EQ(portIndex(symbol), index) << symbol;
}

TEST_F(Lv2DescriptionTest, ControlPortsFollowTheParameterTable) {
    const uint32_t numPorts = lilv_plugin_get_num_ports(plugin());
    std::vector<float> minimum(numPorts), maximum(numPorts), fallback(numPorts);
    lilv_plugin_get_port_ranges_float(plugin(), minimum.data(), maximum.data(), fallback.data());
    const std::map<std::string, std::string> units = {{"%", LV2_UNITS__pc}, {"dB", LV2_UNITS__db}, {"", ""}};
    for (int i = 0; i < vornout::kNumParams; ++i) {
        const vornout::ParamRow& row = vornout::kParamTable[i];
        const uint32_t index = portIndex(row.id);
        EXPECT_EQ(index, row.lv2Port) << row.id;
        EXPECT_TRUE(isA(index, LV2_CORE__ControlPort) && isA(index, LV2_CORE__InputPort)) << row.id;
        EXPECT_EQ(portValue(index, LV2_CORE__name), row.name);
        EXPECT_EQ(minimum[index], row.minValue) << row.id;
        EXPECT_EQ(maximum[index], row.maxValue) << row.id;
        EXPECT_EQ(fallback[index], row.defaultValue) << row.id;
        EXPECT_EQ(portValue(index, LV2_UNITS__unit), units.at(row.unit)) << row.id;
        EXPECT_EQ(lilv_port_has_property(plugin(), port(index), uri(LV2_CORE__integer)),
                  row.kind != rux::ParamKind::Continuous)
            << row.id << ": lv2:integer for an Integer or Toggle parameter alone";
        EXPECT_FALSE(lilv_port_has_property(plugin(), port(index), uri(LV2_CORE__toggled))) << row.id;
    }

    const uint32_t enabled = portIndex("enabled");
    EXPECT_EQ(portValue(enabled, LV2_CORE__designation), LV2_CORE__enabled);
    // An integer, not a toggle: hosts that start toggled ports off whatever
    // their default (GStreamer) would otherwise bypass the effect.
    EXPECT_TRUE(lilv_port_has_property(plugin(), port(enabled), uri(LV2_CORE__integer)));
    EXPECT_FALSE(lilv_port_has_property(plugin(), port(enabled), uri(LV2_CORE__toggled)));
    EXPECT_EQ(fallback[enabled], 1.0f);
    EXPECT_EQ(minimum[enabled], 0.0f);
    EXPECT_EQ(maximum[enabled], 1.0f);
}

// Each preset's values, as a host applying it would set the ports.
void collectValue(const char* symbol, void* values, const void* value, uint32_t size, uint32_t) {
    // Only values the size of a float are stored. A preset value of another size is left out of
    // the map, and the count check in the test below then reports it.
    if (size == sizeof(float))
        std::memcpy(&(*static_cast<std::map<std::string, float>*>(values))[symbol], value, size);
}

TEST_F(Lv2DescriptionTest, PresetsAreTheFactoryPrograms) {
    vsthost::Library library(VORNOUT_PLUGIN);
    vsthost::Instance vst2 = library.instantiate();
    // This has to stop the test on a mismatch, because the last loop indexes `kProgramTable` with
    // the VST 2 program number.
    ASSERT_EQ(vst2.numPrograms(), static_cast<int32_t>(std::size(vornout::kProgramTable)));

    LilvNodes* presets = lilv_plugin_get_related(plugin(), uri(LV2_PRESETS__Preset));
    ASSERT_EQ(lilv_nodes_size(presets), std::size(vornout::kProgramTable));
    std::map<std::string, std::map<std::string, float>> found;
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // Discovery only yields the preset's URI. Its own data must be loaded into the world
        // before a state can be built from it, otherwise there are no port values to emit.
        EXPECT_GE(lilv_world_load_resource(lv2_.world(), preset), 0);
        LilvState* state = lilv_state_new_from_world(lv2_.world(), lv2_.uridMap(), preset);
        ASSERT_NE(state, nullptr);
        // Presets are keyed by label because lilv's order need not match the program table. Two
        // presets with the same label would merge into one entry. The label belongs to the state,
        // so the state is freed only after this call.
        lilv_state_emit_port_values(state, collectValue, &found[lilv_state_get_label(state)]);
        lilv_state_free(state);
    }
    // The `preset` nodes belong to this collection, so it is freed only once the loop has finished
    // with them.
    lilv_nodes_free(presets);

    for (int p = 0; p < vst2.numPrograms(); ++p) {
        const vornout::ProgramRow& program = vornout::kProgramTable[p];
        // For VST 2 the order counts: program `p` must carry the name of table row `p`. The LV2
        // preset is then looked up by that same name.
        EXPECT_EQ(vst2.programName(p), program.name);
        ASSERT_EQ(found.count(program.name), 1u) << program.name;
        const std::map<std::string, float>& values = found[program.name];
        // Together with the lookups below, the count rules out extra values: a preset that also
        // set `enabled` would hold one value too many and fail.
        EXPECT_EQ(values.size(), static_cast<size_t>(vornout::kNumParams)) << program.name;
        for (const vornout::ProgramValue& v : program.values) {
            ASSERT_EQ(values.count(v.id), 1u) << program.name << ": " << v.id;
            EXPECT_EQ(values.at(v.id), v.plain) << program.name << ": " << v.id;
        }
    }
}

}  // namespace
