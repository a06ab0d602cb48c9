// vornhost with VST 3 plug-ins: ZamCompX2 from Debian's zam-plugins, whose
// VST 3 and VST 2 builds share their DSP code, rendered side by side, shown
// by info, and set by state files and programs. Native builds only: the
// package is installed for the build machine's architecture.
#include <gtest/gtest.h>

#include "VornhostFixture.h"

namespace {

const std::string kZamVst3 = "/usr/lib/vst3/ZamCompX2.vst3";
// The package keeps the binary in the folder DPF names for the machine it is built for.
#if defined(__x86_64__)
const std::string kZamFolder = "x86_64-linux";
#elif defined(__aarch64__)
const std::string kZamFolder = "aarch64-linux";
#elif defined(__arm__)
const std::string kZamFolder = "arm-linux";
#endif
const std::string kZamVst3Binary = kZamVst3 + "/Contents/" + kZamFolder + "/ZamCompX2.so";
const std::string kZamVst2 = "/usr/lib/vst/ZamCompX2-vst.so";
const std::string kZamClassId = "2046504473616C633250435A00000000";

class Vst3Plugins : public VornhostTest {
protected:
    void SetUp() override {
#if defined(UNDER_QEMU)
        GTEST_SKIP() << "Debian's plug-in packages are installed for the build machine's architecture only";
#endif
        if (!exists(kZamVst3) || !exists(kZamVst2))
            GTEST_SKIP() << kZamVst3 << " or " << kZamVst2
                         << " is missing: install zam-plugins (./build.sh test does)";
        VornhostTest::SetUp();
    }

    // Loud enough for the compressor to work, left and right apart. The VST 2
    // build takes its side chain as a third input, the VST 3 build as a bus of
    // its own that vornhost leaves off: the VST 2 one gets a silent third channel.
    void writeInputs() {
        const int rate = 48000;
        std::vector<float> stereo, three;
        for (int i = 0; i < rate; ++i) {
            const double t = static_cast<double>(i) / rate;
            const auto left = static_cast<float>((0.2 + 0.8 * std::fabs(std::sin(2 * M_PI * 1.5 * t))) * 0.9 *
                                                 std::sin(2 * M_PI * 220 * t));
            const auto right = static_cast<float>(0.5 * std::sin(2 * M_PI * 330 * t));
            stereo.insert(stereo.end(), {left, right});
            three.insert(three.end(), {left, right, 0.0f});
        }
        stereo_ = writeAudio("stereo.wav", rate, 2, stereo);
        three_ = writeAudio("three.wav", rate, 3, three);
    }

    std::string stereo_, three_;
};

// Identical, no tolerance: the same DSP code gets the same input and the same
// values. Normalised values that give exact plain values (0.75 of -80 to 0 dB
// is -20 dB) reach both builds alike; the VST 3 build is also set from text.
TEST_F(Vst3Plugins, ZamCompX2RendersExactlyAsItsVst2Twin) {
    writeInputs();
    struct Case {
        const char* what;
        std::vector<std::string> vst2, vst3;
    };
    const std::vector<std::string> normalised = {"--param-norm", "Threshold=0.75", "--param-norm",
                                                 "Ratio=0.25",   "--param-norm",   "Knee=0.5",
                                                 "--param-norm", "Makeup=0.25"};
    const Case cases[] = {
        {"as loaded", {}, {}},
        {"normalised values", normalised, normalised},
        {"values as text",
         normalised,
         {"--param", "Threshold=-20 dB", "--param", "Ratio=5,75", "--param", "Knee=4", "--param",
          "Makeup=7.5"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> vst2 = {"render",  kZamVst2, three_,   path("vst2.wav"),
                                         "--block", "300",    "--force"};
        std::vector<std::string> vst3 = {"render",  kZamVst3, stereo_,  path("vst3.wav"),
                                         "--block", "300",    "--force"};
        vst2.insert(vst2.end(), c.vst2.begin(), c.vst2.end());
        vst3.insert(vst3.end(), c.vst3.begin(), c.vst3.end());
        const CommandResult twin = run(vst2);
        ASSERT_EQ(twin.code, 0) << c.what << ": " << twin.err;
        const CommandResult result = run(vst3);
        ASSERT_EQ(result.code, 0) << c.what << ": " << result.err;
        const Audio expected = read(path("vst2.wav"));
        ASSERT_EQ(expected.channels, 2);
        EXPECT_EQ(largestDifference(expected, read(path("vst3.wav"))), 0.0f) << c.what;
        if (!c.vst2.empty()) {
            EXPECT_GT(largestDifference(expected, read(stereo_)), 0.1f)
                << c.what << ": the settings mattered";
        }
    }
}

TEST_F(Vst3Plugins, InfoShowsClassIdBusesParameterFlagsAndPrograms) {
    const std::vector<std::string> fragments = {
        "format:      VST 3\n",
        "name:        ZamCompX2\n",
        "vendor:      Damien Zammit\n",
        "class id:    " + kZamClassId + "\n",
        "version:     4.1.0\n",
        "categories:  Fx|Dynamics|Stereo\n",
        "audio:       2 in, 2 out\n",
        "  in   Audio Input              2 channels, main, on\n",
        "  in   Sidechain Input          1 channel, auxiliary, off\n",
        "  out  Audio Output             2 channels, main, on\n",
        "parameters:  14 ",
        "    2  Current Program          Zero         (0.0000)  Zero to VocalLeveller  hidden, list, program "
        "change\n",
        "    7  Threshold                0.000000 dB  (1.0000)  -80.000000 dB to 0.000000 dB\n",
        "    6  Ratio                    4.000000     (0.1579)  1.000000 to 20.000000\n",
        "   12  Gain Reduction           0.000000 dB  (0.0000)  0.000000 dB to 20.000000 dB  not "
        "automatable, "
        "read-only\n",
        "programs:    3\n  0  Zero\n  1  PoppySnare\n  2  VocalLeveller\n",
    };
    for (const std::string& plugin : {kZamVst3, kZamVst3 + "/", kZamVst3Binary}) {
        const CommandResult text = run({"info", plugin});
        ASSERT_EQ(text.code, 0) << plugin << ": " << text.err;
        EXPECT_NE(text.out.find("file:        " + plugin + " (binary " + kZamVst3Binary + ")"),
                  std::string::npos)
            << text.out;
        for (const std::string& fragment : fragments)
            EXPECT_NE(text.out.find(fragment), std::string::npos) << plugin << ": " << fragment << "\n"
                                                                  << text.out;
    }
    const CommandResult json = run({"info", kZamVst3, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    for (const std::string& fragment :
         {std::string("\"format\": \"VST 3\""), "\"classId\": \"" + kZamClassId + "\"",
          std::string(
              "{\"direction\": \"in\", \"name\": \"Sidechain Input\", \"channels\": 1, \"main\": false}"),
          std::string("\"automatable\": true, \"flags\": [\"hidden\", \"list\", \"program change\"]}")})
        EXPECT_NE(json.out.find(fragment), std::string::npos) << fragment << "\n" << json.out;
}

// The state is the component's; a program reaches the processor through the
// values the controller loads for it.
TEST_F(Vst3Plugins, StateFilesAndProgramsReachTheProcessor) {
    writeInputs();
    const std::string state = path("zam.state");
    ASSERT_EQ(
        run({"render", kZamVst3, stereo_, path("set.wav"), "--param", "Threshold=-40", "--state-out", state})
            .code,
        0);
    ASSERT_EQ(run({"render", kZamVst3, stereo_, path("loaded.wav")}).code, 0);
    const CommandResult restored =
        run({"render", kZamVst3Binary, stereo_, path("restored.wav"), "--state-in", state});
    ASSERT_EQ(restored.code, 0) << restored.err;
    EXPECT_EQ(largestDifference(read(path("set.wav")), read(path("restored.wav"))), 0.0f);
    EXPECT_GT(largestDifference(read(path("set.wav")), read(path("loaded.wav"))), 0.1f)
        << "the state mattered";
    const CommandResult refused =
        run({"render", VORNOUT_PLUGIN, stereo_, path("vst2.wav"), "--state-in", state});
    EXPECT_EQ(refused.code, 5);
    EXPECT_NE(refused.err.find("was saved from 'ZamCompX2' (VST 3 class id " + kZamClassId + ")"),
              std::string::npos)
        << refused.err;

    // VocalLeveller's values, typed in: Threshold -16 dB arrives as -15.999999 dB
    // that way (text, normalised, plain), hence the tolerance.
    ASSERT_EQ(run({"render", kZamVst3, stereo_, path("program.wav"), "--program", "vocalleveller"}).code, 0);
    ASSERT_EQ(run({"render", kZamVst3, stereo_, path("typed.wav"), "--param", "Attack=50", "--param",
                   "Release=400", "--param", "Knee=8", "--param", "Ratio=5", "--param", "Threshold=-16",
                   "--param", "Makeup=9", "--param", "Stereo Detection=1"})
                  .code,
              0);
    EXPECT_LT(largestDifference(read(path("program.wav")), read(path("typed.wav"))), 1e-5f);
    EXPECT_GT(largestDifference(read(path("program.wav")), read(path("loaded.wav"))), 0.1f);
}

}  // namespace
