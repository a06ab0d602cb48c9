// vornhost with plug-ins we did not write, from Debian's zam-plugins,
// dpf-plugins-vst, lsp-plugins-vst and lsp-plugins-lv2: they prove our
// interface declarations and our host against other people's binaries, in
// every format. Native builds only: the packages are installed for the build
// machine's architecture.
#include <gtest/gtest.h>

#include "VornhostFixture.h"

namespace {

// Runs vornhost's info, render and compare commands on installed plug-in binaries and judges the
// JSON, the exit status and the rendered WAV files. The VST 2 tests draw on the kPlugins table,
// some by looping over it and some by a fixed index, so its order matters: entry 3 has to stay the
// LSP compressor and entry 1 a plug-in that takes no values as text. The fixture's SetUp stops a
// test early when a VST 2 file is absent; the LV2 and CLAP tests check for theirs themselves.
struct ThirdParty {
    const char* file;
    const char* name;
    const char* entry;
    // Channels the rendered file must have, which can be fewer than the 2 of the input.
    int outputs;
};

// main-only DPF builds, one with a side-chain input (2 in, 1 out), and an LSP
// plug-in that keeps its state in a chunk.
const ThirdParty kPlugins[] = {
    {"/usr/lib/vst/ZamComp-vst.so", "ZamComp", "main", 1},
    {"/usr/lib/vst/ZaMaximX2-vst.so", "ZaMaximX2", "main", 2},
    {"/usr/lib/vst/3BandEQ-vst.so", "3 Band EQ", "main", 2},
    {"/usr/lib/vst/lsp-plugins/compressor-stereo.so", "Compressor Stereo", "VSTPluginMain", 2},
};

class ThirdPartyPlugins : public VornhostTest {
protected:
    // GTEST_SKIP and a failed ASSERT both return from SetUp and keep the test body from running,
    // so under QEMU neither the base fixture nor the file check is reached.
    void SetUp() override {
#if defined(UNDER_QEMU)
        GTEST_SKIP() << "Debian's plug-in packages are installed for the build machine's architecture only";
#endif
        VornhostTest::SetUp();
        for (const ThirdParty& plugin : kPlugins)
            ASSERT_TRUE(exists(plugin.file)) << plugin.file
                                             << ": install zam-plugins, dpf-plugins-vst and "
                                                "lsp-plugins-vst (./build.sh test does)";
    }
};

TEST_F(ThirdPartyPlugins, InfoShowsTheirIdentityAndParameters) {
    for (const ThirdParty& plugin : kPlugins) {
        const CommandResult result = run({"info", plugin.file, "--json"});
        ASSERT_EQ(result.code, 0) << plugin.file << ": " << result.err;
        EXPECT_NE(result.out.find(std::string("\"name\": \"") + plugin.name + "\""), std::string::npos)
            << result.out;
        EXPECT_NE(result.out.find(std::string("\"entry\": \"") + plugin.entry + "\""), std::string::npos);
        EXPECT_NE(result.out.find("{\"index\": 0, \"name\": "), std::string::npos) << result.out;
    }
}

TEST_F(ThirdPartyPlugins, RenderAudioThroughThem) {
    const std::string in = writeTone("in.wav", 2, 48000, 1.0, 0.5);
    for (const ThirdParty& plugin : kPlugins) {
        const std::string out = path(std::string(plugin.name) + ".wav");
        const CommandResult result = run(
            {"render", plugin.file, in, out, "--param-norm", "0=0.3", "--tail", "0.25", "--block", "300"});
        ASSERT_EQ(result.code, 0) << plugin.file << ": " << result.err;
        const Audio output = read(out);
        EXPECT_EQ(output.channels, plugin.outputs) << plugin.file;
        // One second of input plus the 0.25 s tail: 48000 + 12000 = 60000 frames, which is 200
        // blocks of 300.
        EXPECT_EQ(output.frames(), 60000u) << plugin.file;
        float peak = 0.0f;
        for (float sample : output.samples) {
            // fmax ignores a NaN, so without this check broken output could still show a good
            // peak.
            ASSERT_TRUE(std::isfinite(sample)) << plugin.file;
            peak = std::fmax(peak, std::fabs(sample));
        }
        EXPECT_GT(peak, 0.01f) << plugin.file << " gave silence";
    }
}

TEST_F(ThirdPartyPlugins, ChunkStateRoundTripsThroughAFile) {
    const ThirdParty& lsp = kPlugins[3];
    const std::string in = writeTone("in.wav", 2, 48000, 0.5, 0.5);
    const std::string state = path("lsp.state");
    // a.wav sets a parameter and saves the state, b.wav gets its setting from that file alone, and
    // c.wav runs with neither. a and b must match sample for sample; c must differ, or the round
    // trip could pass without having carried anything.
    ASSERT_EQ(
        run({"render", lsp.file, in, path("a.wav"), "--param-norm", "al=0.3", "--state-out", state}).code, 0);
    ASSERT_EQ(run({"render", lsp.file, in, path("b.wav"), "--state-in", state}).code, 0);
    ASSERT_EQ(run({"render", lsp.file, in, path("c.wav")}).code, 0);
    EXPECT_EQ(largestDifference(read(path("a.wav")), read(path("b.wav"))), 0.0f);
    EXPECT_GT(largestDifference(read(path("a.wav")), read(path("c.wav"))), 0.01f) << "the threshold mattered";
}

TEST_F(ThirdPartyPlugins, PluginsWithoutTextEntryAskForNormalisedValues) {
    // The -10 is given as text through --param, which this plug-in does not take; the refusal
    // counts as status 5 and has to name the option that works.
    const CommandResult result = run(
        {"render", kPlugins[1].file, writeTone("in.wav", 2, 48000, 0.1), path("o.wav"), "--param", "0=-10"});
    EXPECT_EQ(result.code, 5);
    EXPECT_NE(result.err.find("--param-norm sets a value from 0 to 1"), std::string::npos) << result.err;
}

double rms(const Audio& audio) {
    // Treats the interleaved samples of a file as one run, so the channels share a single value.
    // An empty file would divide zero by zero and give NaN.
    double sum = 0.0;
    for (const float sample : audio.samples) sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(audio.samples.size()));
}

// The same LSP compressor as VST 2 and as LV2, each set its own way: the VST 2
// build takes no text, so by normalised values; the LV2 one by a scale
// point's label and a number with its unit.
TEST_F(ThirdPartyPlugins, AnLv2PluginRendersLikeItsVst2Twin) {
    const std::string lv2 = "http://lsp-plug.in/plugins/lv2/compressor_stereo";
    const std::string in = writeTone("in.wav", 2, 48000, 1.0, 0.9);
    ASSERT_EQ(run({"info", lv2}).code, 0) << "install lsp-plugins-lv2 (./build.sh test does)";
    const CommandResult vst2 = run({"render", kPlugins[3].file, in, path("vst2.wav"), "--param-norm", "scm=0",
                                    "--param-norm", "sla=0.5", "--block", "300"});
    ASSERT_EQ(vst2.code, 0) << vst2.err;
    const CommandResult twin = run({"render", lv2, in, path("lv2.wav"), "--param", "Sidechain mode=peak",
                                    "--param", "Sidechain lookahead=10 ms", "--block", "300"});
    ASSERT_EQ(twin.code, 0) << twin.err;
    // A render at default settings is the control: if both builds ignored their options, they
    // could still agree with each other.
    ASSERT_EQ(run({"render", lv2, in, path("default.wav"), "--block", "300"}).code, 0);
    EXPECT_EQ(run({"compare", path("vst2.wav"), path("lv2.wav")}).code, 0);
    EXPECT_GT(largestDifference(read(path("lv2.wav")), read(path("default.wav"))), 0.01f)
        << "the settings mattered";
}

TEST_F(ThirdPartyPlugins, AClapPluginsTrimIsExactlyWhatWasTyped) {
    const std::string clap = "/usr/lib/clap/ZaMultiCompX2.clap";
    ASSERT_TRUE(exists(clap)) << "install zam-plugins (./build.sh test does)";
    const std::string in = writeTone("in.wav", 2, 48000, 1.0, 0.5);
    ASSERT_EQ(run({"render", clap, in, path("as-loaded.wav")}).code, 0);
    const CommandResult trimmed = run({"render", clap, in, path("trimmed.wav"), "--param", "Master Trim=-6"});
    ASSERT_EQ(trimmed.code, 0) << trimmed.err;
    // Dividing the two levels cancels what both renders share and leaves the trim: -6 dB is a
    // factor of about 0.501.
    EXPECT_NEAR(20.0 * std::log10(rms(read(path("trimmed.wav"))) / rms(read(path("as-loaded.wav")))), -6.0,
                1e-4);
}

}  // namespace
