// The library as ladspa-sdk's own programs, real LADSPA hosts from Debian,
// find and read it through LADSPA_PATH: listplugins lists it by name, ID and
// label, and analyseplugin shows its identity, properties and every port
// with the bounds and the default it works out from the hints, as the
// parameter table has them. Skipped where ladspa-sdk is not installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "effect/Definition.h"
#include "effect/Identity.h"

namespace {

using vornout::kParamTable;

// What the command printed; empty when it failed.
std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? out : "";
}

// A number as analyseplugin prints it.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string controlPortLine(const vornout::ParamRow& row) {
    const std::string unit = row.unit;
    std::string line =
        "\"" + std::string(row.name) + (unit.empty() ? "" : " (" + unit + ")") + "\" input, control, ";
    if (row.kind == rux::ParamKind::Toggle) return line + "toggled, default " + number(row.defaultValue);
    line += number(row.minValue) + " to " + number(row.maxValue) + ", default " + number(row.defaultValue);
    return row.kind == rux::ParamKind::Integer ? line + ", integer" : line;
}

class LadspaSdk : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v analyseplugin >/dev/null && command -v listplugins >/dev/null") != 0)
            GTEST_SKIP() << "analyseplugin and listplugins (Debian package ladspa-sdk) are not installed";
        // Only the build tree's directory, as README suggests for trying it.
        ASSERT_EQ(setenv("LADSPA_PATH", VORNOUT_LADSPA_DIR, 1), 0);
    }
};

TEST_F(LadspaSdk, ListpluginsListsIt) {
    const std::string out = output("listplugins");
    EXPECT_NE(out.find(std::string(VORNOUT_LADSPA_DIR) + "/vornout.so:\n\t" + vornout::kName + " (" +
                       std::to_string(vornout::kLadspaUniqueId) + "/" + vornout::kLadspaLabel + ")\n"),
              std::string::npos)
        << out;
}

TEST_F(LadspaSdk, AnalysepluginShowsItsIdentityAndPorts) {
    const std::string out = output(std::string("analyseplugin vornout ") + vornout::kLadspaLabel);
    ASSERT_FALSE(out.empty()) << "analyseplugin failed";
    std::string expected = std::string("Plugin Name: \"") + vornout::kName + "\"\nPlugin Label: \"" +
                           vornout::kLadspaLabel +
                           "\"\nPlugin Unique ID: " + std::to_string(vornout::kLadspaUniqueId) +
                           "\nMaker: \"" + vornout::kVendor +
                           "\"\nCopyright: \"None\"\nMust Run Real-Time: No\n"
                           "Has activate() Function: Yes\nHas deactivate() Function: Yes\n"
                           "Has run_adding() Function: No\nEnvironment: Normal or Hard Real-Time\n"
                           "Ports:\t\"Left In\" input, audio\n\t\"Right In\" input, audio\n"
                           "\t\"Left Out\" output, audio\n\t\"Right Out\" output, audio\n";
    for (int i = 0; i < vornout::kNumParams; ++i) expected += "\t" + controlPortLine(kParamTable[i]) + "\n";
    EXPECT_NE(out.find(expected), std::string::npos) << "analyseplugin shows\n"
                                                     << out << "\nexpected\n"
                                                     << expected;
}

}  // namespace
