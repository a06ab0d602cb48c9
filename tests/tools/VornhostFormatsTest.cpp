// vornhost with the five editions of Vorn Out, one per format: the VST 2
// library, the LV2 bundle (by directory), the CLAP file, the VST 3 bundle and
// the LADSPA library. The tool picks the format from what it is given, and the
// editions sound the same to the bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "VornhostFixture.h"
#include "effect/Definition.h"
#include "effect/Identity.h"

namespace {

// Pairs a format with the path vornhost is given for it. The format text does more than label
// failures: it is matched against the "format" value of the JSON output and becomes part of file
// names, so it must be spelled exactly as vornhost prints it.
struct Edition {
    const char* format;
    const char* plugin;
};

// The order is fixed: the tests pick editions by index, and the comparison test takes entry 0, the
// VST 2 library, as the reference for the others. The LADSPA library is tested separately below,
// because its ports have other names.
const Edition kEditions[] = {
    {"VST 2", VORNOUT_PLUGIN},
    {"LV2", VORNOUT_LV2_BUNDLE},
    {"CLAP", VORNOUT_CLAP_PLUGIN},
    {"VST 3", VORNOUT_VST3_BUNDLE},
};

using VornhostFormats = VornhostTest;

// Runs info twice per edition, as text and as JSON. The figure in parentheses is the default's
// place in its range: a Volume of 0 dB in -12 dB to 6 dB is 12/18, shown as 0.6667.
TEST_F(VornhostFormats, InfoShowsEachEditionsParametersWithTheirRanges) {
    struct Case {
        // A reference suffices because it is bound to an element of kEditions, which lives as long
        // as the program.
        const Edition& edition;
        std::vector<std::string> fragments;
    };
    // The fragments include the column spacing, so a change to the layout of info's text fails
    // here too. The editions also print the same default differently: LV2 shows 0 dB where CLAP
    // and VST 3 show 0.0 dB.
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
        // A failed ASSERT ends the whole test, so the editions after this one go unchecked; the
        // EXPECTs below let the loop go on.
        ASSERT_EQ(text.code, 0) << c.edition.format << ": " << text.err;
        EXPECT_NE(text.out.find("name:        Vorn Out"), std::string::npos) << text.out;
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(text.out.find(fragment), std::string::npos) << fragment << "\n" << text.out;
        const CommandResult json = run({"info", c.edition.plugin, "--json"});
        ASSERT_EQ(json.code, 0) << c.edition.format << ": " << json.err;
        EXPECT_NE(json.out.find(std::string("\"format\": \"") + c.edition.format + "\""), std::string::npos)
            << json.out;
    }
}

// Renders one input through the four editions at 16 combinations of Vorn and block size, then has
// vornhost's own compare command judge the files by its exit code.
TEST_F(VornhostFormats, CompareFindsTheEditionsBitIdenticalAtEveryVornSetting) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.5, 0.9);
    for (const char* vorn : {"0", "50", "80", "100"}) {
        for (const char* block : {"1", "64", "1000", "4096"}) {
            const std::string setting = std::string(" at Vorn ") + vorn + ", blocks of " + block;
            std::vector<std::string> outputs;
            for (const Edition& edition : kEditions) {
                // The name carries edition, Vorn and block size, as in "VST 2-50-64.wav", so no
                // render lands on another's file. This render does not pass --force, unlike the
                // tests that reuse names.
                outputs.push_back(path(std::string(edition.format) + "-" + vorn + "-" + block + ".wav"));
                // Volume is moved off its default as well, and typed with a decimal comma and its
                // unit, so the editions must also agree on how that text is read.
                const CommandResult result =
                    run({"render", edition.plugin, in, outputs.back(), "--param", std::string("Vorn=") + vorn,
                         "--param", "Volume=-1,5 dB", "--block", block});
                ASSERT_EQ(result.code, 0) << edition.format << setting << ": " << result.err;
            }
            // Starts at 1 because outputs[0] is the VST 2 render the others are held against. The
            // index also finds the edition's name, so outputs must stay in the order of kEditions.
            for (size_t i = 1; i < outputs.size(); ++i) {
                const CommandResult compared = run({"compare", outputs[0], outputs[i]});
                EXPECT_EQ(compared.code, 0) << kEditions[i].format << setting << ": " << compared.out;
            }
        }
    }
}

// Renders with the preset, with the parameter value it should stand for, and with neither. The
// preset is typed in lower case although info lists it as "Max Vorn", so the lookup must ignore
// case.
TEST_F(VornhostFormats, AnLv2PresetByNameIsItsSetting) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.2, 0.9);
    ASSERT_EQ(run({"render", VORNOUT_LV2_BUNDLE, in, path("preset.wav"), "--program", "max vorn"}).code, 0);
    ASSERT_EQ(run({"render", VORNOUT_LV2_BUNDLE, in, path("set.wav"), "--param", "Vorn=100"}).code, 0);
    ASSERT_EQ(run({"render", VORNOUT_LV2_BUNDLE, in, path("loaded.wav")}).code, 0);
    EXPECT_EQ(largestDifference(read(path("preset.wav")), read(path("set.wav"))), 0.0f);
    // Guards the equality above: if --program and --param were both ignored, the first two files
    // would match each other, but they would match this one too.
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
    // VST 2 is missing because it is the edition that receives the foreign state further down, and
    // LV2 because it has no state files, as the next test shows.
    for (const Case& c : {Case{kEditions[2], "(CLAP id com.tamberlyn.vornout)"},
                          Case{kEditions[3], "(VST 3 class id 3DA0666D3C734C3EB08B6BEE79EC02C0)"}}) {
        SCOPED_TRACE(c.edition.format);
        // Both rounds use the same file names, which is why the renders below pass --force.
        const std::string state = path("saved.state");
        const std::string set = path("set.wav");
        // 80 differs from the default of 50, so the saved state holds a value that merely loading
        // the plug-in would not give.
        ASSERT_EQ(
            run({"render", c.edition.plugin, in, set, "--param", "Vorn=80", "--state-out", state, "--force"})
                .code,
            0);
        // No --param here: the state file alone has to bring Vorn back to 80.
        const CommandResult restored =
            run({"render", c.edition.plugin, in, path("restored.wav"), "--state-in", state, "--force"});
        ASSERT_EQ(restored.code, 0) << restored.err;
        EXPECT_EQ(largestDifference(read(set), read(path("restored.wav"))), 0.0f);
        ASSERT_EQ(run({"render", c.edition.plugin, in, path("loaded.wav"), "--force"}).code, 0);
        EXPECT_GT(largestDifference(read(set), read(path("loaded.wav"))), 0.01f) << "the state mattered";

        // --force alone does not let a state from another plug-in through. The refusal must name
        // the origin, which shows that the file records it.
        const CommandResult refused =
            run({"render", VORNOUT_PLUGIN, in, path("vst2.wav"), "--state-in", state, "--force"});
        EXPECT_EQ(refused.code, 5);
        EXPECT_NE(refused.err.find(std::string("was saved from 'Vorn Out' ") + c.origin), std::string::npos)
            << refused.err;
        // The same command with --force-state added succeeds, and the VST 2 library must then
        // sound like the edition that saved the state.
        ASSERT_EQ(run({"render", VORNOUT_PLUGIN, in, path("vst2.wav"), "--state-in", state, "--force-state",
                       "--force"})
                      .code,
                  0);
        EXPECT_EQ(largestDifference(read(set), read(path("vst2.wav"))), 0.0f);
    }
}

// The same render without --state-out would be an ordinary one. The refusal has to come before any
// audio is written, hence the check that out.wav does not exist.
TEST_F(VornhostFormats, Lv2PluginsHaveNoStateFiles) {
    const CommandResult result = run({"render", VORNOUT_LV2_BUNDLE, writeTone("in.wav", 2, 48000, 0.1),
                                      path("out.wav"), "--state-out", path("out.state")});
    EXPECT_EQ(result.code, 5);
    EXPECT_NE(result.err.find("'Vorn Out' (LV2) keeps no state vornhost can save to a file"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(exists(path("out.wav")));
}

// The LADSPA edition's controls, as its ports name them: the unit, which
// LADSPA has no field for, in parentheses after the table's name.
std::string ladspaName(const vornout::ParamRow& row) {
    // A row named Vorn with the unit % becomes "Vorn (%)"; a row without a unit keeps its bare
    // name, with no empty parentheses. The result serves both as expected output and as the name
    // typed after --param.
    const std::string unit = row.unit;
    return unit.empty() ? row.name : std::string(row.name) + " (" + unit + ")";
}

// A control's value as vornhost shows a LADSPA port's: the number, or off and on for a toggle.
std::string shownOnPort(const vornout::ParamRow& row, float value) {
    // LADSPA reads a toggle as on for values above zero, so a range of 0 to 1 shows off at its
    // lower end and on at its upper.
    if (row.kind == rux::ParamKind::Toggle) return value > 0.0f ? "on" : "off";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Takes its expectations from the effect's own identity constants and parameter table, not from
// literals, so a renamed or added parameter needs no edit here.
TEST_F(VornhostFormats, InfoShowsTheLadspaEditionsLabelIdAndAPortPerParameterFromTheTable) {
    const CommandResult text = run({"info", VORNOUT_LADSPA_PLUGIN});
    ASSERT_EQ(text.code, 0) << text.err;
    for (const std::string& line :
         {std::string("format:      LADSPA"), std::string("name:        ") + vornout::kName,
          std::string("maker:       ") + vornout::kVendor,
          std::string("label:       ") + vornout::kLadspaLabel,
          "unique ID:   " + std::to_string(vornout::kLadspaUniqueId), std::string("audio:       2 in, 2 out"),
          std::string("properties:  hard real-time capable"), std::string("control outputs: 0")})
        EXPECT_NE(text.out.find(line + "\n"), std::string::npos) << line << "\n" << text.out;

    const CommandResult json = run({"info", VORNOUT_LADSPA_PLUGIN, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("\"parameters\": [\n    {\"index\": 0,"), std::string::npos) << json.out;
    for (int param = 0; param < vornout::kNumParams; ++param) {
        const vornout::ParamRow& row = vornout::kParamTable[param];
        char value[32];
        // The default as a fraction of its range, on a linear scale; 0 in -12 to 6 gives 12/18. A
        // row must therefore have a maximum above its minimum. Nine significant digits are enough
        // to identify a float.
        std::snprintf(value, sizeof value, "%.9g",
                      (row.defaultValue - row.minValue) / (row.maxValue - row.minValue));
        std::string flags;
        // The text starts with its own comma because it is appended behind the last field. For
        // other kinds it stays empty and the entry must close right after "automatable".
        if (row.kind == rux::ParamKind::Integer) flags = ", \"flags\": [\"integer\"]";
        if (row.kind == rux::ParamKind::Toggle) flags = ", \"flags\": [\"toggle\"]";
        // The entry is matched whole, up to its closing brace, so an extra, missing or reordered
        // field fails. The label is empty because the unit already stands in the name.
        const std::string entry =
            "{\"index\": " + std::to_string(param) + ", \"name\": \"" + ladspaName(row) +
            "\", \"display\": \"" + shownOnPort(row, row.defaultValue) +
            "\", \"label\": \"\", \"value\": " + value + ", \"atZero\": \"" + shownOnPort(row, row.minValue) +
            "\", \"atOne\": \"" + shownOnPort(row, row.maxValue) + "\", \"automatable\": true" + flags + "}";
        EXPECT_NE(json.out.find(entry), std::string::npos) << entry << "\n" << json.out;
    }
    // With the loop above, this pins the count: indices 0 to kNumParams - 1 are present and the
    // next is not. The comma keeps an index such as 2 from matching 20.
    EXPECT_EQ(json.out.find("{\"index\": " + std::to_string(vornout::kNumParams) + ","), std::string::npos)
        << "a control beyond the table's parameters\n"
        << json.out;
}

// Every parameter at the same fraction of its range, typed by name as each
// edition names it.
std::vector<std::string> settingsAt(double fraction, bool ladspa) {
    std::vector<std::string> args;
    for (int param = 0; param < vornout::kNumParams; ++param) {
        const vornout::ParamRow& row = vornout::kParamTable[param];
        char value[32];
        // At a fraction of 0.37, a range of -12 to 6 gives -12 + 0.37 * 18 = -5.34. Both editions
        // are handed the same digits, so a difference in sound cannot come from the typed value.
        std::snprintf(value, sizeof value, "%g", row.minValue + fraction * (row.maxValue - row.minValue));
        args.insert(args.end(),
                    {"--param", (ladspa ? ladspaName(row) : std::string(row.name)) + "=" + value});
    }
    return args;
}

// At a rate other than the one the library's first instance is made at, so
// that the LADSPA edition is instantiated anew for the file's.
TEST_F(VornhostFormats, TheLadspaEditionRendersTheVst2LibrarysBits) {
    const std::string in = writeTone("in.wav", 2, 44100, 0.5, 0.9);
    for (const double fraction : {0.0, 0.37, 0.8, 1.0}) {
        for (const char* block : {"1", "300", "4096"}) {
            const std::string setting =
                " at " + std::to_string(fraction) + " of every range, blocks of " + std::string(block);
            // Indexed by the bool below: 0 is the VST 2 library's file, 1 the LADSPA edition's.
            std::string outputs[2];
            for (const bool ladspa : {false, true}) {
                // The fraction is not part of the name, so each later fraction writes over the
                // files of the one before, which --force is there for.
                outputs[ladspa] = path(std::string(ladspa ? "ladspa" : "vst2") + block + ".wav");
                const std::string plugin = ladspa ? VORNOUT_LADSPA_PLUGIN : VORNOUT_PLUGIN;
                std::vector<std::string> args = settingsAt(fraction, ladspa);
                // The command, plug-in and files go in front of the --param pairs that settingsAt
                // returned.
                args.insert(args.begin(),
                            {"render", plugin, in, outputs[ladspa], "--block", block, "--force"});
                const CommandResult result = run(args);
                ASSERT_EQ(result.code, 0) << (ladspa ? "LADSPA" : "VST 2") << setting << ": " << result.err;
            }
            EXPECT_EQ(largestDifference(read(outputs[true]), read(outputs[false])), 0.0) << setting;
            // Equality alone would also hold if both editions passed the input through untouched.
            EXPECT_GT(largestDifference(read(outputs[true]), read(in)), 0.01)
                << setting << ": the effect ran";
        }
    }
}

// A LADSPA port carries its unit in its name; the parameter's name alone
// finds it, as in every other format.
TEST_F(VornhostFormats, TheLadspaEditionTakesItsParametersByTheirNamesAlone) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.25, 0.9);
    std::string outputs[2];
    for (const bool ladspa : {false, true}) {
        outputs[ladspa] = path(std::string(ladspa ? "ladspa" : "vst2") + "-by-name.wav");
        std::vector<std::string> args = {"render", ladspa ? VORNOUT_LADSPA_PLUGIN : VORNOUT_PLUGIN, in,
                                         outputs[ladspa], "--force"};
        // These are the table's ids, not the names typed to vornhost; the row found by id supplies
        // the name, here without its unit.
        for (const char* id : {"vol", "vorn"}) {
            const vornout::ParamRow& row = vornout::kParamTable[vornout::paramIndex(id)];
            args.push_back("--param");
            // 0.8 of a range of -12 to 6 is 2.4, which std::to_string writes as "2.400000".
            args.push_back(std::string(row.name) + "=" +
                           std::to_string(row.minValue + 0.8 * (row.maxValue - row.minValue)));
        }
        const CommandResult result = run(args);
        ASSERT_EQ(result.code, 0) << (ladspa ? "LADSPA" : "VST 2") << ": " << result.err;
    }
    EXPECT_EQ(largestDifference(read(outputs[true]), read(outputs[false])), 0.0);
}

// The file of `dir` whose name ends in `ending`, "" when none or several do.
std::string fileEndingIn(const std::string& dir, const std::string& ending) {
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        // The length is tested first because the subtraction below is unsigned and would wrap
        // around for a name shorter than the ending.
        if (name.size() < ending.size() ||
            name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        // A second match makes the answer ambiguous, so it is reported like no match and the
        // caller's ASSERT stops the test.
        if (!found.empty()) return "";
        found = entry.path();
    }
    return found;
}

// Demo puts the parameter's name into its file names, and that name differs between the editions,
// so the files are paired by their endings instead.
TEST_F(VornhostFormats, TheLadspaEditionsDemoIsTheVst2LibrarysBits) {
    const vornout::ParamRow& vorn = vornout::kParamTable[vornout::paramIndex("vorn")];
    const std::string values[] = {"0", "80"};
    for (const bool ladspa : {false, true}) {
        const CommandResult result =
            run({"demo", ladspa ? VORNOUT_LADSPA_PLUGIN : VORNOUT_PLUGIN, path(ladspa ? "ladspa" : "vst2"),
                 "--param", ladspa ? ladspaName(vorn) : vorn.name, "--values", values[0] + "," + values[1]});
        ASSERT_EQ(result.code, 0) << result.err;
    }
    // The hyphen matters: "0.wav" would match the file for 80 as well as the one for 0, while
    // "-0.wav" does not.
    for (const std::string& ending :
         {std::string("demo-input.wav"), "-" + values[0] + ".wav", "-" + values[1] + ".wav"}) {
        const std::string vst2 = fileEndingIn(path("vst2"), ending),
                          ladspa = fileEndingIn(path("ladspa"), ending);
        ASSERT_FALSE(vst2.empty() || ladspa.empty()) << "one file ending in " << ending;
        EXPECT_EQ(largestDifference(read(ladspa), read(vst2)), 0.0) << ending;
    }
}

// The measurements' data, without the comments that name the settings.
std::vector<std::string> dataLines(const std::string& file) {
    // A file that cannot be opened yields no lines rather than an error, so callers have to check
    // for an empty result.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != '#') lines.push_back(line);
    return lines;
}

// Runs the same analysis into one directory per edition and compares the data files line by line
// as text. Comment lines are dropped because the parameter's name differs between the editions.
TEST_F(VornhostFormats, TheLadspaEditionAnalysesAsTheVst2Library) {
    const vornout::ParamRow& vorn = vornout::kParamTable[vornout::paramIndex("vorn")];
    for (const bool ladspa : {false, true}) {
        const CommandResult result = run({"analyze", ladspa ? VORNOUT_LADSPA_PLUGIN : VORNOUT_PLUGIN, "--out",
                                          path(ladspa ? "ladspa" : "vst2"), "--param",
                                          ladspa ? ladspaName(vorn) : vorn.name, "--values", "0,80"});
        ASSERT_EQ(result.code, 0) << result.err;
    }
    for (const char* measurement : {"response.dat", "transfer.dat", "harmonics.dat"}) {
        const std::vector<std::string> vst2 = dataLines(path("vst2/") + measurement);
        // Two missing files would both read as empty and count as equal below.
        EXPECT_FALSE(vst2.empty()) << measurement;
        EXPECT_EQ(dataLines(path("ladspa/") + measurement), vst2) << measurement;
    }
}

}  // namespace
