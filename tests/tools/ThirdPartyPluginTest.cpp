// vornhost with VST 2 plug-ins we did not write, from Debian's zam-plugins,
// dpf-plugins-vst and lsp-plugins-vst: they prove our interface declarations
// and our host against other people's binaries. x86_64 only: the packages are
// installed for the build machine's architecture.
#include <gtest/gtest.h>

#include "VornhostFixture.h"

namespace {

struct ThirdParty {
    const char* file;
    const char* name;
    const char* entry;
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
    void SetUp() override {
#if !defined(__x86_64__)
        GTEST_SKIP() << "Debian's plug-in packages are installed for x86_64 only";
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
        EXPECT_EQ(output.frames(), 60000u) << plugin.file;
        float peak = 0.0f;
        for (float sample : output.samples) {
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
    ASSERT_EQ(
        run({"render", lsp.file, in, path("a.wav"), "--param-norm", "al=0.3", "--state-out", state}).code, 0);
    ASSERT_EQ(run({"render", lsp.file, in, path("b.wav"), "--state-in", state}).code, 0);
    ASSERT_EQ(run({"render", lsp.file, in, path("c.wav")}).code, 0);
    EXPECT_EQ(largestDifference(read(path("a.wav")), read(path("b.wav"))), 0.0f);
    EXPECT_GT(largestDifference(read(path("a.wav")), read(path("c.wav"))), 0.01f) << "the threshold mattered";
}

TEST_F(ThirdPartyPlugins, PluginsWithoutTextEntryAskForNormalisedValues) {
    const CommandResult result = run(
        {"render", kPlugins[1].file, writeTone("in.wav", 2, 48000, 0.1), path("o.wav"), "--param", "0=-10"});
    EXPECT_EQ(result.code, 5);
    EXPECT_NE(result.err.find("--param-norm sets a value from 0 to 1"), std::string::npos) << result.err;
}

}  // namespace
