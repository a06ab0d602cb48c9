// vornhost with the four editions of Vorn Out, one per format: the VST 2
// library, the LV2 bundle (by directory), the CLAP file and the VST 3 bundle.
// The tool picks the format from what it is given, and the editions sound the
// same to the bit.
#include <gtest/gtest.h>

#include "VornhostFixture.h"

namespace {

// Puts the same sine input through the four plug-in files and compares the rendered audio, so that
// a format whose host code handles a parameter, preset, block or state differently shows up as a
// differing sample. Each table row pairs the format name that `info` should print with the path
// given to the command. Tests that expect equal sound after a preset or a state file also render
// with the default settings and expect a clear difference, since two renders that both ignored
// their options would be equal too.
struct Edition {
    const char* format;
    const char* plugin;
};

// The order matters: the tests below pick editions by index, and entry 0 is the reference that the
// others are compared with.
const Edition kEditions[] = {
    {"VST 2", VORNOUT_PLUGIN},
    {"LV2", VORNOUT_LV2_BUNDLE},
    {"CLAP", VORNOUT_CLAP_PLUGIN},
    {"VST 3", VORNOUT_VST3_BUNDLE},
};

using VornhostFormats = VornhostTest;

TEST_F(VornhostFormats, InfoShowsEachEditionsParametersWithTheirRanges) {
    struct Case {
        const Edition& edition;
        std::vector<std::string> fragments;
    };
    // The fragments include the column spacing, so they pin the layout as well as the values. The
    // figure in brackets is the position within the range: 0 dB between -12 and 6 is 12 / 18 =
    // 0.6667. The LV2 edition shows its volume without decimals, hence its separate text.
    const Case cases[] = {
        {kEditions[0],
         {"format:      VST 2", "    1  Vorn                     50 %         (0.5000)  0 % to 100 %"}},
        {kEditions[1],
         {"format:      LV2", "URI:         https://tamberlyn.example/plugins/vornout",
          "    0  Volume                   0 dB         (0.6667)  -12 dB to 6 dB",
          "    1  Vorn                     50 %         (0.5000)  0 % to 100 %", "presets:     5",
          "Max Vorn"}},
        {kEditions[2],
         {"format:      CLAP", "id:          com.tamberlyn.vornout", "audio:       2 in, 2 out",
          "    0  Volume                   0.0 dB       (0.6667)  -12.0 dB to 6.0 dB",
          "    1  Vorn                     50 %         (0.5000)  0 % to 100 %"}},
        {kEditions[3],
         {"format:      VST 3", "class id:    3DA0666D3C734C3EB08B6BEE79EC02C0", "audio:       2 in, 2 out",
          "    0  Volume                   0.0 dB       (0.6667)  -12.0 dB to 6.0 dB",
          "    1  Vorn                     50 %         (0.5000)  0 % to 100 %", "programs:    5",
          "Max Vorn"}},
    };
    for (const Case& c : cases) {
        const CommandResult text = run({"info", c.edition.plugin});
        ASSERT_EQ(text.code, 0) << c.edition.format << ": " << text.err;
        EXPECT_NE(text.out.find("name:        Vorn Out"), std::string::npos) << text.out;
        // Each fragment is looked for in the whole output, so their order is not checked, and one
        // that is missing does not hide the next.
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(text.out.find(fragment), std::string::npos) << fragment << "\n" << text.out;
        const CommandResult json = run({"info", c.edition.plugin, "--json"});
        ASSERT_EQ(json.code, 0) << c.edition.format << ": " << json.err;
        EXPECT_NE(json.out.find(std::string("\"format\": \"") + c.edition.format + "\""), std::string::npos)
            << json.out;
    }
}

TEST_F(VornhostFormats, CompareFindsTheEditionsBitIdenticalAtEveryVornSetting) {
    // Half a second is 24000 frames: blocks of 1, 64 and 1000 divide that evenly, while 4096 fits
    // five times and leaves a short block of 3520.
    const std::string in = writeTone("in.wav", 2, 48000, 0.5, 0.9);
    for (const char* vorn : {"0", "50", "80", "100"}) {
        for (const char* block : {"1", "64", "1000", "4096"}) {
            const std::string setting = std::string(" at Vorn ") + vorn + ", blocks of " + block;
            std::vector<std::string> outputs;
            for (const Edition& edition : kEditions) {
                // Format, setting and block size all go into the name, so no render meets an
                // existing output and needs --force.
                outputs.push_back(path(std::string(edition.format) + "-" + vorn + "-" + block + ".wav"));
                const CommandResult result =
                    run({"render", edition.plugin, in, outputs.back(), "--param", std::string("Vorn=") + vorn,
                         "--param", "Volume=-1,5 dB", "--block", block});
                ASSERT_EQ(result.code, 0) << edition.format << setting << ": " << result.err;
            }
            // Without --tolerance, compare passes only identical audio, so matching the first
            // output also makes the others match each other: three comparisons cover four
            // editions.
            for (size_t i = 1; i < outputs.size(); ++i) {
                const CommandResult compared = run({"compare", outputs[0], outputs[i]});
                EXPECT_EQ(compared.code, 0) << kEditions[i].format << setting << ": " << compared.out;
            }
        }
    }
}

TEST_F(VornhostFormats, AnLv2PresetByNameIsItsSetting) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.2, 0.9);
    // The preset is called "Max Vorn" in the bundle; the lower case here checks that the lookup
    // ignores case.
    ASSERT_EQ(run({"render", VORNOUT_LV2_BUNDLE, in, path("preset.wav"), "--program", "max vorn"}).code, 0);
    ASSERT_EQ(run({"render", VORNOUT_LV2_BUNDLE, in, path("set.wav"), "--param", "Vorn=100"}).code, 0);
    // A render with the settings the plug-in loads with, Vorn at 50 %. It has to differ from the
    // preset's, or the equality below would prove nothing.
    ASSERT_EQ(run({"render", VORNOUT_LV2_BUNDLE, in, path("loaded.wav")}).code, 0);
    EXPECT_EQ(largestDifference(read(path("preset.wav")), read(path("set.wav"))), 0.0f);
    EXPECT_GT(largestDifference(read(path("preset.wav")), read(path("loaded.wav"))), 0.01f);
}

// The CLAP and VST 3 editions keep the VST 2 edition's chunk as their state,
// so a state file moves between them, though only when forced: it names the
// plug-in it came from.
TEST_F(VornhostFormats, StateFilesRestoreTheSoundAndNameTheirPlugin) {
    struct Case {
        const Edition& edition;
        const char* origin;
    };
    const std::string in = writeTone("in.wav", 2, 48000, 0.2, 0.9);
    for (const Case& c : {Case{kEditions[2], "(CLAP id com.tamberlyn.vornout)"},
                          Case{kEditions[3], "(VST 3 class id 3DA0666D3C734C3EB08B6BEE79EC02C0)"}}) {
        SCOPED_TRACE(c.edition.format);
        // Both passes of the loop use the same file names, which is why the renders carry --force.
        const std::string state = path("saved.state");
        const std::string set = path("set.wav");
        ASSERT_EQ(
            run({"render", c.edition.plugin, in, set, "--param", "Vorn=80", "--state-out", state, "--force"})
                .code,
            0);
        // No --param here: the 80 % can come only from the state file.
        const CommandResult restored =
            run({"render", c.edition.plugin, in, path("restored.wav"), "--state-in", state, "--force"});
        ASSERT_EQ(restored.code, 0) << restored.err;
        EXPECT_EQ(largestDifference(read(set), read(path("restored.wav"))), 0.0f);
        ASSERT_EQ(run({"render", c.edition.plugin, in, path("loaded.wav"), "--force"}).code, 0);
        EXPECT_GT(largestDifference(read(set), read(path("loaded.wav"))), 0.01f) << "the state mattered";

        // --force permits replacing output files and nothing more; a state saved by another
        // plug-in is still refused, with exit code 5.
        const CommandResult refused =
            run({"render", VORNOUT_PLUGIN, in, path("vst2.wav"), "--state-in", state, "--force"});
        EXPECT_EQ(refused.code, 5);
        EXPECT_NE(refused.err.find(std::string("was saved from 'Vorn Out' ") + c.origin), std::string::npos)
            << refused.err;
        // --force-state is what lifts the check of the origin. The VST 2 edition then has to give
        // exactly the sound the other edition saved.
        ASSERT_EQ(run({"render", VORNOUT_PLUGIN, in, path("vst2.wav"), "--state-in", state, "--force-state",
                       "--force"})
                      .code,
                  0);
        EXPECT_EQ(largestDifference(read(set), read(path("vst2.wav"))), 0.0f);
    }
}

TEST_F(VornhostFormats, Lv2PluginsHaveNoStateFiles) {
    const CommandResult result = run({"render", VORNOUT_LV2_BUNDLE, writeTone("in.wav", 2, 48000, 0.1),
                                      path("out.wav"), "--state-out", path("out.state")});
    EXPECT_EQ(result.code, 5);
    EXPECT_NE(result.err.find("'Vorn Out' (LV2) keeps no state vornhost can save to a file"),
              std::string::npos)
        << result.err;
    // The refusal covers the whole run: asking for a state that cannot be saved leaves no audio
    // behind either.
    EXPECT_FALSE(exists(path("out.wav")));
}

}  // namespace
