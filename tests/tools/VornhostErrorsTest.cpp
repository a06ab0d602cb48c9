// Every failure vornhost knows of: its exit status, a message that names what
// was wrong, and no output file left behind.
#include <gtest/gtest.h>

#include "VornhostFixture.h"
#include "effect/Definition.h"

namespace {

// "Volume, Vorn": the names as vornhost lists them, from the table.
template <class Rows, class Name>
std::string listed(const Rows& rows, int count, Name name) {
    // Joins the names of the first count rows in table order, separated by a comma and a space; a
    // count of 0 gives an empty string. The lambda picks the name out of a row, so tables of
    // different row types can share this.
    std::string list;
    for (int i = 0; i < count; ++i) list += (i == 0 ? "" : ", ") + std::string(name(rows[i]));
    return list;
}

// args is the command line without a program name, code the exact exit status, and fragment a
// piece of the error text that must appear literally, so a case quotes only what identifies its
// failure.
struct ErrorCase {
    std::vector<std::string> args;
    int code;
    std::string fragment;
};

class VornhostErrors : public VornhostTest {
protected:
    // The one path in output is looked for after each case, whatever file the case itself names,
    // so a case has to write there for a leftover to be noticed. The caller must not create it
    // beforehand.
    void expectFailures(const std::vector<ErrorCase>& cases, const std::string& output) {
        // The checks are EXPECTs, so a failing case does not stop those after it. A file left at
        // output is not removed between cases, though, and makes the later ones fail too; look at
        // the first failure.
        for (const ErrorCase& c : cases) {
            std::string line;
            for (const std::string& arg : c.args) line += arg + " ";
            const CommandResult result = run(c.args);
            EXPECT_EQ(result.code, c.code) << line << "\n" << result.err;
            EXPECT_NE(result.err.find(c.fragment), std::string::npos)
                << line << "\nwrote: " << result.err << "expected it to hold: " << c.fragment;
            EXPECT_EQ(result.out, "") << line;
            EXPECT_FALSE(exists(output)) << line;
            // The suffix is spelled out here, so it has to change along with vornhost's own, or
            // this check would pass without testing anything.
            EXPECT_FALSE(exists(output + ".vornhost-partial")) << line;
        }
    }
};

// Status 2 is for a command line that is wrong in itself. The input and the plug-in are real
// files, so that the arguments alone can be at fault.
TEST_F(VornhostErrors, BadCommandLinesExitWithTwo) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.1);
    const std::string out = path("out.wav");
    const std::string plugin = VORNOUT_PLUGIN;
    // Options are given both as --block 0 and as --block=12x, and the -1 after --tail must be
    // taken as its value, not as another option. 8O ends in the letter O, so the number stops at 8
    // and the O is left over. 1e999 is beyond the range of a double and must be refused just like
    // inf.
    expectFailures(
        {
            {{}, 2, "no command given"},
            {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
            {{"info"}, 2, "usage: vornhost info PLUGIN"},
            {{"render", plugin, in}, 2, "usage: vornhost render PLUGIN IN OUT"},
            {{"render", plugin, in, out, "--wobble"}, 2, "'render' has no option --wobble"},
            {{"render", plugin, in, out, "--block"}, 2, "--block needs a value"},
            {{"render", plugin, in, out, "--block", "0"},
             2,
             "--block takes a whole number from 1 to 65536, not '0'"},
            {{"render", plugin, in, out, "--block=12x"}, 2, "not '12x'"},
            {{"render", plugin, in, out, "--tail", "-1"}, 2, "--tail takes a number from 0 to 3600"},
            {{"render", plugin, in, out, "--bits", "12"}, 2, "--bits takes 16, 24 or 32f, not '12'"},
            {{"render", plugin, in, out, "--force=yes"}, 2, "--force takes no value"},
            {{"render", plugin, in, out, "--param", "Vorn"},
             2,
             "--param takes NAME_OR_INDEX=VALUE, not 'Vorn'"},
            {{"render", plugin, in, out, "--param-norm", "Vorn=1.5"},
             2,
             "takes a number from 0 to 1, not '1.5'"},
            {{"render", plugin, in, path("out.xyz")}, 2, "cannot tell the output format of"},
            {{"render", plugin, in, path("out.flac"), "--bits", "32f"}, 2, ".flac cannot hold 32-bit float"},
            {{"render", plugin, in, path("out.ogg"), "--bits", "16"},
             2,
             "--bits does not apply to Ogg Vorbis"},
            {{"render", plugin, in, out, "--state-out", out}, 2, "--state-out and the output are both"},
            {{"render", plugin, in, out, "--force-state"}, 2, "--force-state needs --state-in"},
            // Values a plug-in would read in part or clamp without a word.
            {{"render", plugin, in, out, "--param", "Vorn=8O"},
             2,
             "the value '8O' for parameter 'Vorn' has 'O' after the number; give a number, with its unit "
             "'%'"},
            {{"render", plugin, in, out, "--param", "Vorn=80 percent"}, 2, "has 'percent' after the number"},
            {{"render", plugin, in, out, "--param", "Vorn=inf"},
             2,
             "'inf' for parameter 'Vorn' is not a finite"},
            {{"render", plugin, in, out, "--param", "Vorn=-Infinity"}, 2, "is not a finite number"},
            {{"render", plugin, in, out, "--param", "Vorn=NaN"}, 2, "is not a finite number"},
            {{"render", plugin, in, out, "--param", "Volume=1e999"}, 2, "is not a finite number"},
            {{"compare", in}, 2, "usage: vornhost compare A B"},
            {{"demo", plugin, dir_, "--values", "0,50"}, 2, "demo needs --param NAME_OR_INDEX and --values"},
            {{"demo", plugin, dir_, "--param", "Vorn"}, 2, "demo needs --param NAME_OR_INDEX and --values"},
            {{"demo", plugin, dir_, "--param", "Vorn", "--values", "0,,50"},
             2,
             "--values takes values separated by commas"},
            {{"demo", plugin, path("demo"), "--param", "Vorn", "--values", "0,8O"},
             2,
             "has 'O' after the number"},
        },
        out);
}

TEST_F(VornhostErrors, FileProblemsExitWithThree) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.1);
    const std::string taken = writeTone("taken.wav", 2, 48000, 0.1);
    const std::string text = writeText("notes.txt", "not audio\n");
    // Half the lowest rate vornhost accepts, 4000 Hz against 8000 Hz. The file is otherwise an
    // ordinary WAV of 400 frames, so the rate is what gets refused.
    const std::string slow = writeTone("slow.wav", 2, 4000, 0.1);
    // The first line and the name are as they should be; the flaw is the unique ID, given as four
    // characters where a number is wanted. The ID of 1 in mverb.state, in the status 5 test, can
    // be read and so gets further.
    const std::string damaged =
        writeText("damaged.state", "vornhost state 1\nunique-id Tq7z\nname Vorn Out\n\n");
    const std::string out = path("out.wav");
    const std::string plugin = VORNOUT_PLUGIN;
    // Writing onto the input is refused even with --force, and the path with /./ in it shows that
    // the two have to be compared as files, not as text. A directory given as input exists, so it
    // needs another message than a missing file.
    expectFailures(
        {
            {{"render", plugin, path("missing.wav"), out},
             3,
             "input file '" + path("missing.wav") + "' does not exist"},
            {{"render", plugin, dir_, out}, 3, "input file '" + dir_ + "' is a directory"},
            {{"render", plugin, text, out}, 3, "'" + text + "' is not an audio file libsndfile can read"},
            {{"render", path("missing.so"), in, out},
             3,
             "plug-in '" + path("missing.so") + "' does not exist"},
            {{"render", plugin, in, taken},
             3,
             "output file '" + taken + "' exists; add --force to replace it"},
            {{"render", plugin, in, in}, 3, "output file '" + in + "' is the same file as the input"},
            {{"render", plugin, in, in, "--force"}, 3, "is the same file as the input"},
            {{"render", plugin, in, dir_ + "/./in.wav", "--force"}, 3, "is the same file as the input"},
            {{"render", plugin, in, path("no/such/dir/out.wav")},
             3,
             "the directory '" + path("no/such/dir") + "'"},
            {{"render", plugin, in, out, "--state-in", path("missing.state")},
             3,
             "state file '" + path("missing.state") + "' does not exist"},
            {{"render", plugin, in, out, "--state-out", taken}, 3, "state file '" + taken + "' exists"},
            {{"render", plugin, in, out, "--state-in", damaged},
             3,
             "state file '" + damaged + "' has a damaged header: the unique ID 'Tq7z' is no 32-bit number"},
            // vornhost's own limit, not the plug-in's.
            {{"render", plugin, slow, out}, 3, "is at 4000 Hz; vornhost renders from 8000 to 384000 Hz"},
            {{"measure", path("missing.wav")}, 3, "does not exist"},
        },
        out);
    // Checked after all the cases, so it covers both the refused render and the refused
    // --state-out. 0.1 s at 48000 Hz is 4800 frames; the length is compared, not the samples.
    EXPECT_EQ(read(taken).frames(), 4800u) << "an existing file stays as it was";
}

// Status 4 is for a plug-in argument that leads to no usable plug-in, while a path that does not
// exist gives status 3.
TEST_F(VornhostErrors, FilesThatAreNoPluginExitWithFour) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.1);
    const std::string out = path("out.wav");
    const std::string text = writeText("plugin.so", "not a shared object\n");
    // What an interrupted copy to a board leaves.
    std::filesystem::copy_file(VORNOUT_PLUGIN, path("cut.so"));
    // Keeps the first 20000 bytes, ELF header included, so the file is recognised as ELF and then
    // found too short, unlike plugin.so above. The built plug-in must stay larger than that:
    // resize_file would pad a smaller one with zeros instead of cutting it.
    std::filesystem::resize_file(path("cut.so"), 20000);
    // A VST 2 library named as a CLAP one, and directories that hold no LV2 plug-in.
    std::filesystem::copy_file(VORNOUT_PLUGIN, path("vst.clap"));
    std::filesystem::create_directory(path("empty.lv2"));
    std::filesystem::create_directory(path("bare.lv2"));
    // writeText creates no directories, so bare.lv2 has to be made first. The manifest declares a
    // prefix and nothing else, which must read differently from having no manifest at all.
    writeText("bare.lv2/manifest.ttl", "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n");
    // VST 3 bundles: one built for another machine only, one holding a VST 2 library.
    std::filesystem::create_directories(path("elsewhere.vst3/Contents/riscv64-linux"));
    // The folder name says which machine a binary is for, so riscv64-linux must not be the machine
    // running this test. The message is expected to list the folders that are there.
    std::filesystem::copy_file(FAKE_PLUGIN, path("elsewhere.vst3/Contents/riscv64-linux/elsewhere.so"));
    std::filesystem::create_directories(path("vst2.vst3/Contents/any-linux"));
    // The command gets this inner file, not the bundle. It is still expected to be treated as VST
    // 3 and to lack GetPluginFactory, although it is a working VST 2 library.
    const std::string vst2InBundle = path("vst2.vst3/Contents/any-linux/vst2.so");
    std::filesystem::copy_file(FAKE_PLUGIN, vst2InBundle);
    // Of the fake libraries, one exports no entry, one returns null from it and one returns a
    // record with a wrong magic. FAKE_PLUGIN_NO_ENTRY is joined to the text after it without a
    // plus, so the macro must be a string literal.
    expectFailures(
        {
            {{"render", text, in, out}, 4, text + ": cannot load the plug-in: it is not an ELF file"},
            {{"info", path("cut.so")},
             4,
             path("cut.so") + ": cannot load the plug-in: the file is cut short"},
            {{"info", text}, 4, "cannot load the plug-in"},
            {{"render", FAKE_PLUGIN_NO_ENTRY, in, out},
             4,
             FAKE_PLUGIN_NO_ENTRY ": no entry point: exports neither VSTPluginMain nor main (VST 2), nor "
                                  "ladspa_descriptor (LADSPA)"},
            {{"render", FAKE_PLUGIN_NULL, in, out}, 4, "returned no instance"},
            {{"info", FAKE_PLUGIN_BAD_MAGIC}, 4, "bad magic"},
            {{"render", path("vst.clap"), in, out},
             4,
             path("vst.clap") + ": no entry point: does not export clap_entry"},
            {{"info", path("empty.lv2")},
             4,
             path("empty.lv2") + ": a directory, but no LV2 bundle (it has no manifest.ttl)"},
            {{"info", path("bare.lv2")}, 4, path("bare.lv2") + ": the LV2 bundle describes no plug-in"},
            {{"info", path("elsewhere.vst3")},
             4,
             path("elsewhere.vst3") + ": no binary for this machine: Contents/"},
            {{"render", path("elsewhere.vst3"), in, out},
             4,
             "elsewhere.so is missing (the bundle has binaries for: riscv64-linux)"},
            {{"render", vst2InBundle, in, out},
             4,
             vst2InBundle + ": no entry point: does not export GetPluginFactory"},
            {{"render", "urn:example:nothing", in, out},
             4,
             "urn:example:nothing: no installed LV2 plug-in has this URI"},
        },
        out);
}

// Status 5 means that the plug-in loads and the files can be read, but the plug-in cannot do what
// is asked of it.
TEST_F(VornhostErrors, RequestsThePluginCannotServeExitWithFive) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.1);
    const std::string three = writeTone("three.wav", 3, 48000, 0.1);
    const std::string garbage = writeText("garbage.state", "this is no state chunk");
    // A well-formed header with another ID, used twice: without --force-state vornhost stops at
    // the ID, and with it the chunk reaches the plug-in, which must reject it. garbage.state has
    // no such header, and there too the plug-in is the one to refuse.
    const std::string foreign =
        writeText("mverb.state", "vornhost state 1\nunique-id 1\nname MVerb\n\nchunk");
    const std::string out = path("out.wav");
    const std::string plugin = VORNOUT_PLUGIN;
    // Names and counts come from the plug-in's own tables, so a new parameter or program needs no
    // change to the expected messages.
    const std::string params = listed(vornout::kParamTable, vornout::kNumParams,
                                      [](const vornout::ParamRow& row) { return row.name; });
    const int numPrograms = static_cast<int>(std::size(vornout::kProgramTable));
    const std::string programs =
        listed(vornout::kProgramTable, numPrograms, [](const vornout::ProgramRow& row) { return row.name; });
    // Indices start at 0, so the count is the first one that does not exist: with 2 parameters,
    // index 2 must be refused and the range given as 0 to 1.
    const std::string pastParams = std::to_string(vornout::kNumParams);
    const std::string pastPrograms = std::to_string(numPrograms);
    // Vorn=abc holds no number and is left for the plug-in to judge, hence 5; Vorn=8O in the
    // status 2 test starts with one, and vornhost refuses it itself. Fake has one input, so its
    // --state-out case needs a mono file to get past the channel check. Fake answers effGetChunk
    // but does not set a chunk flag in its record, and must count as having no chunk.
    expectFailures(
        {
            {{"render", plugin, in, out, "--param", "Wobble=3"},
             5,
             "'Vorn Out' has no parameter called 'Wobble'; it has " + params},
            {{"render", plugin, in, out, "--param", pastParams + "=3"},
             5,
             "has no parameter " + pastParams + "; its parameters are numbered 0 to " +
                 std::to_string(vornout::kNumParams - 1)},
            {{"render", plugin, in, out, "--param", "Vorn=abc"},
             5,
             "'Vorn Out' rejected the value 'abc' for parameter 'Vorn'"},
            {{"render", plugin, in, out, "--program", "Loud"},
             5,
             "has no program called 'Loud'; it has " + programs},
            {{"render", plugin, in, out, "--program", pastPrograms}, 5, "has no program " + pastPrograms},
            {{"render", plugin, three, out}, 5, "has 3 channels, but 'Vorn Out' takes 2 (or a mono file)"},
            {{"render", plugin, in, out, "--state-in", garbage},
             5,
             "'Vorn Out' rejected the state in '" + garbage},
            {{"render", plugin, in, out, "--state-in", foreign},
             5,
             "state file '" + foreign +
                 "' was saved from 'MVerb' (unique ID 0x00000001), not from 'Vorn Out' (unique ID 'Tq7z' "
                 "0x5471377A); --force-state loads it anyway"},
            {{"render", plugin, in, out, "--state-in", foreign, "--force-state"},
             5,
             "'Vorn Out' rejected the state in '" + foreign},
            {{"render", FAKE_PLUGIN, in, out}, 5, "has 2 channels, but 'Fake' takes 1"},
            {{"render", FAKE_PLUGIN, writeTone("mono.wav", 1, 48000, 0.1), out, "--state-out", path("s")},
             5,
             "'Fake' does not keep its state as a chunk, so --state-out cannot be used"},
        },
        out);
}

// In '0,lots' the first value is good and the second bad, so a command that checked each value
// only when its turn came could already have made the directory. The test must not create dir
// itself.
TEST_F(VornhostErrors, DemoAndAnalyzeCheckEverythingBeforeCreatingAnything) {
    const std::string dir = path("new");
    const std::string plugin = VORNOUT_PLUGIN;
    const std::vector<ErrorCase> cases = {
        {{"demo", plugin, dir, "--param", "Drive", "--values", "0,50"}, 5, "has no parameter called 'Drive'"},
        {{"demo", plugin, dir, "--param", "Vorn", "--values", "0,lots"}, 5, "rejected the value 'lots'"},
        {{"demo", plugin, dir, "--param", "Vorn", "--values", "0,1e999"}, 2, "is not a finite number"},
        {{"demo", FAKE_PLUGIN, dir, "--param", "Gain", "--values", "1"},
         5,
         "has 2 channels, but 'Fake' takes 1"},
        {{"demo", path("missing.so"), dir, "--param", "Vorn", "--values", "0"}, 3, "does not exist"},
        {{"analyze", plugin, "--out", dir, "--param", "Vorn", "--values", "0,lots"}, 5, "rejected the value"},
        {{"analyze", plugin, "--out", dir, "--param", "Vorn", "--values", "0", "--harmonics-at", "lots"},
         5,
         "rejected the value 'lots'"},
        {{"analyze", FAKE_PLUGIN_NULL, "--out", dir}, 4, "returned no instance"},
    };
    // A loop of its own, since what must not appear here is a directory; standard output is left
    // unchecked. The cases share dir, so one that creates it fails the later ones as well.
    for (const ErrorCase& c : cases) {
        const CommandResult result = run(c.args);
        EXPECT_EQ(result.code, c.code) << c.fragment << "\n" << result.err;
        EXPECT_NE(result.err.find(c.fragment), std::string::npos)
            << "wrote: " << result.err << "expected it to hold: " << c.fragment;
        EXPECT_FALSE(exists(dir)) << c.fragment;
    }
}

}  // namespace
