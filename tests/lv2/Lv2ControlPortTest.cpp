// The description of one control port (lv2/ControlPort.h) for rows of every
// kind and unit the generator knows, read back through lilv from a bundle of
// those ports alone: the parameter table has too few kinds and units to show
// them all, and must not grow rows for a test.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/units/units.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lv2/ControlPort.h"

namespace {

using rux::ParamKind;
using vornout::ParamRow;

constexpr rux::ParamRole kEffect = rux::ParamRole::Effect;
constexpr char kPluginUri[] = "urn:vornout:test:ports";

struct Row {
    ParamRow row;
    const char* unitUri;  // "" when the port has no unit
};

// clang-format off
const Row kRows[] = {
    // id        port name         unit   kind                  min    max      default skew dec. autom. role     glide chain      LV2 unit
    {{"steps",   0,   "Steps",     "",    ParamKind::Integer,    -2.0f,    9.0f,    3.0f, 1.0f, 0, true, kEffect, 0.0, nullptr}, ""},
    {{"on",      1,   "On",        "",    ParamKind::Toggle,      0.0f,    1.0f,    1.0f, 1.0f, 0, true, kEffect, 0.0, nullptr}, ""},
    {{"freq",    2,   "Frequency", "Hz",  ParamKind::Continuous, 20.0f, 20000.0f, 1000.0f, 1.0f, 0, true, kEffect, 0.0, nullptr}, LV2_UNITS__hz},
    {{"top",     3,   "Top",       "kHz", ParamKind::Continuous,  0.5f,   20.0f,   12.5f, 1.0f, 1, true, kEffect, 0.0, nullptr}, LV2_UNITS__khz},
    {{"attack",  4,   "Attack",    "ms",  ParamKind::Continuous,  0.1f,   50.0f,    5.0f, 1.0f, 1, true, kEffect, 0.0, nullptr}, LV2_UNITS__ms},
    {{"hold",    5,   "Hold",      "s",   ParamKind::Continuous,  0.0f,   10.0f,    0.5f, 1.0f, 2, true, kEffect, 0.0, nullptr}, LV2_UNITS__s},
    {{"gain",    6,   "Gain",      "dB",  ParamKind::Continuous, -24.0f,  24.0f,    0.0f, 1.0f, 1, true, kEffect, 0.0, nullptr}, LV2_UNITS__db},
    {{"mix",     7,   "Mix",       "%",   ParamKind::Continuous,  0.0f,  100.0f,  100.0f, 1.0f, 0, true, kEffect, 0.0, nullptr}, LV2_UNITS__pc},
    {{"ratio",   8,   "Ratio",     "",    ParamKind::Continuous,  1.0f,   20.0f,    4.0f, 1.0f, 1, true, kEffect, 0.0, nullptr}, ""},
};
// clang-format on

static_assert(rux::lv2::lv2Unit("furlong") == nullptr, "a unit the list lacks has no LV2 unit");

class Lv2ControlPort : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vornout-ports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::ofstream(dir_ + "/manifest.ttl")
            << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
            << "<" << kPluginUri << ">\n    a lv2:Plugin ;\n    lv2:binary <ports.so> ;\n"
            << "    rdfs:seeAlso <ports.ttl> .\n";
        std::ofstream ports(dir_ + "/ports.ttl");
        ports << "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                 "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                 "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
              << "<" << kPluginUri << ">\n    a lv2:Plugin ;\n    doap:name \"Ports\" ;\n    lv2:port\n";
        for (const Row& r : kRows)
            ports << rux::lv2::controlPort(r.row) << (&r == std::end(kRows) - 1 ? " .\n" : " ,\n");
        ports.close();

        world_ = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(world_, nullptr, (dir_ + "/").c_str());
        lilv_world_load_bundle(world_, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world_, kPluginUri);
        plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
        lilv_node_free(uri);
        ASSERT_NE(plugin_, nullptr);
    }
    void TearDown() override {
        for (LilvNode* node : nodes_) lilv_node_free(node);
        if (world_ != nullptr) lilv_world_free(world_);
        std::filesystem::remove_all(dir_);
    }

    // A node freed with the fixture.
    const LilvNode* uri(const char* text) { return keep(lilv_new_uri(world_, text)); }
    LilvNode* keep(LilvNode* node) {
        nodes_.push_back(node);
        return node;
    }
    bool has(const LilvPort* port, const char* property) {
        return lilv_port_has_property(plugin_, port, uri(property));
    }
    std::string value(const LilvPort* port, const char* predicate) {
        LilvNode* node = lilv_port_get(plugin_, port, uri(predicate));
        const std::string text = node != nullptr ? lilv_node_as_string(node) : "";
        lilv_node_free(node);
        return text;
    }

    std::string dir_;
    LilvWorld* world_ = nullptr;
    const LilvPlugin* plugin_ = nullptr;
    std::vector<LilvNode*> nodes_;
};

TEST_F(Lv2ControlPort, EveryKindAndUnitReadsBackAsTheRowDeclaresIt) {
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin_), std::size(kRows));
    for (const Row& r : kRows) {
        const ParamRow& row = r.row;
        SCOPED_TRACE(row.id);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin_, keep(lilv_new_string(world_, row.id)));
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(lilv_port_get_index(plugin_, port), row.lv2Port);
        EXPECT_TRUE(lilv_port_is_a(plugin_, port, uri(LV2_CORE__ControlPort)));
        EXPECT_TRUE(lilv_port_is_a(plugin_, port, uri(LV2_CORE__InputPort)));
        EXPECT_EQ(value(port, LV2_CORE__name), row.name);
        LilvNode *fallback, *minimum, *maximum;
        lilv_port_get_range(plugin_, port, &fallback, &minimum, &maximum);
        ASSERT_TRUE(fallback != nullptr && minimum != nullptr && maximum != nullptr);
        EXPECT_EQ(lilv_node_as_float(keep(fallback)), row.defaultValue);
        EXPECT_EQ(lilv_node_as_float(keep(minimum)), row.minValue);
        EXPECT_EQ(lilv_node_as_float(keep(maximum)), row.maxValue);
        EXPECT_EQ(value(port, LV2_UNITS__unit), r.unitUri);
        // Whole numbers for an integer and a toggle, a toggle among them as
        // 0 or 1 and never lv2:toggled, which some hosts start off.
        EXPECT_EQ(has(port, LV2_CORE__integer), row.kind != ParamKind::Continuous)
            << "lv2:integer for an Integer or Toggle parameter alone";
        EXPECT_FALSE(has(port, LV2_CORE__toggled));
        EXPECT_FALSE(has(port, LV2_CORE__enumeration));
    }
}

}  // namespace
