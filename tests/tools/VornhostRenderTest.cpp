// vornhost driving the real plug-in: the ways of naming parameters and
// programs reach the same settings, state survives a trip through a file,
// blocks and tails add up, and the output formats are what was asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "VornhostFixture.h"

namespace {

// VORNOUT_PLUGIN is a macro that must be defined when this is compiled, holding the path of the
// built plug-in. Except for compare, measure and the FAKE_PLUGIN case, the tests here pass this
// path to the command they run.
const std::string kPlugin = VORNOUT_PLUGIN;

TEST_F(VornhostTest, NoVornProgramByNameGivesTheMonoInputOnBothOutputs) {
    const std::string in = writeTone("mono.wav", 1, 44100, 0.5);
    const std::string out = path("out.wav");
    // The program is listed as 'No Vorn'; naming it in lower case checks that the lookup ignores
    // case.
    const CommandResult result = run({"render", kPlugin, in, out, "--program", "no vorn"});
    ASSERT_EQ(result.code, 0) << result.err;
    const Audio input = read(in), output = read(out);
    ASSERT_EQ(output.channels, 2);
    ASSERT_EQ(output.frames(), input.frames());
    EXPECT_EQ(output.sampleRate, 44100);
    float worst = 0.0f;
    for (size_t i = 0; i < input.frames(); ++i) {
        for (int c = 0; c < 2; ++c) worst = std::fmax(worst, std::fabs(output.at(i, c) - input.at(i, 0)));
    }
    EXPECT_LT(worst, 1e-6f);
    EXPECT_NE(result.out.find("rendered '" + in + "' through 'Vorn Out' to '" + out +
                              "': 0.50 s at 44100 Hz, 1 -> 2"),
              std::string::npos)
        << result.out;
}

TEST_F(VornhostTest, ParameterByNameIndexTextOrNormalisedValueIsTheSameSetting) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.5, 0.8);
    // Vorn is parameter 1 and runs from 0 % to 100 %, so the normalised 0.8 and the typed 80 are
    // the same setting. The third way differs in letter case and carries the unit as well.
    const std::vector<std::vector<std::string>> ways = {
        {"--param", "Vorn=80"}, {"--param", "1=80"}, {"--param", "vorn=80 %"}, {"--param-norm", "Vorn=0.8"}};
    std::vector<Audio> outputs;
    for (size_t i = 0; i < ways.size(); ++i) {
        const std::string out = path("out" + std::to_string(i) + ".wav");
        std::vector<std::string> args = {"render", kPlugin, in, out};
        args.insert(args.end(), ways[i].begin(), ways[i].end());
        const CommandResult result = run(args);
        ASSERT_EQ(result.code, 0) << ways[i][1] << ": " << result.err;
        // The report must show the value the plug-in ended up with, whichever way it was given, so
        // one expected text serves all four runs.
        EXPECT_NE(result.out.find("'Vorn Out', Vorn = 80 % to"), std::string::npos) << result.out;
        outputs.push_back(read(out));
    }
    for (size_t i = 1; i < outputs.size(); ++i)
        EXPECT_EQ(largestDifference(outputs[0], outputs[i]), 0.0f) << i;
    // Four equal outputs would also come from four ignored settings. Comparing one with the input
    // rules that out.
    EXPECT_GT(largestDifference(outputs[0], read(in)), 0.01f) << "80 % changes the sound";
}

TEST_F(VornhostTest, StateSavedToAFileRestoresTheSameSound) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.5, 0.8);
    const std::string state = path("vorn.state");
    // Volume is moved away from what the program sets, so the state has to carry both the
    // program's values and a later change to one of them.
    CommandResult first = run({"render", kPlugin, in, path("first.wav"), "--program", "Max Vorn", "--param",
                               "Volume=-4.5", "--state-out", state});
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_TRUE(exists(state));
    // No program or parameter is named here, so the state file is the only source of the settings
    // behind the second sound.
    CommandResult second = run({"render", kPlugin, in, path("second.wav"), "--state-in", state});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(largestDifference(read(path("first.wav")), read(path("second.wav"))), 0.0f);
    // The state file, like the audio, is only replaced with --force.
    EXPECT_EQ(run({"render", kPlugin, in, path("third.wav"), "--state-out", state}).code, 3);
    // Exit code 3 stands for an output that may not be replaced. The same command with --force
    // must then succeed, which shows that the existing state file was the only obstacle.
    EXPECT_EQ(run({"render", kPlugin, in, path("third.wav"), "--state-out", state, "--force"}).code, 0);
}

TEST_F(VornhostTest, BlocksOfAnySizeAndTheTailAddUp) {
    // 1000 frames: neither 37 nor 512 divides it, so both end on a short block.
    std::vector<float> samples(2 * 1000);
    // The samples are interleaved and i counts single samples, not frames, so the right channel
    // runs 0.01 radians ahead of the left and the two are not copies of each other.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.01f * i);
    const std::string in = writeAudio("in.wav", 48000, 2, samples);
    ASSERT_EQ(run({"render", kPlugin, in, path("a.wav"), "--param", "Vorn=100"}).code, 0);
    // 1000 is 27 * 37 + 1, so the last block here holds a single frame, the shortest there can be.
    ASSERT_EQ(run({"render", kPlugin, in, path("b.wav"), "--param", "Vorn=100", "--block", "37"}).code, 0);
    const CommandResult tail =
        run({"render", kPlugin, in, path("c.wav"), "--param", "Vorn=100", "--block", "37", "--tail", "0.01"});
    ASSERT_EQ(tail.code, 0) << tail.err;
    // 1000 frames at 48000 Hz last 0.0208 s, shown as 0.02 s. The report gives the tail apart from
    // the length of the input.
    EXPECT_NE(tail.out.find("0.02 s + 0.01 s tail"), std::string::npos) << tail.out;
    const Audio a = read(path("a.wav")), b = read(path("b.wav")), c = read(path("c.wav"));
    EXPECT_EQ(a.frames(), 1000u);
    EXPECT_EQ(largestDifference(a, b), 0.0f);
    // The tail is 0.01 * 48000 = 480 frames, added to the 1000 of the input. This must hold before
    // the loop below reads frames up to 999.
    ASSERT_EQ(c.frames(), 1480u);
    // The file with the tail is longer than the one without, so only the frames they share are
    // compared, in the left channel. Asking for a tail must not alter what comes before it.
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(c.at(i, 0), b.at(i, 0)) << i;
}

TEST_F(VornhostTest, OutputFormatFollowsExtensionAndBits) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.1);
    struct Case {
        std::string name;
        std::vector<std::string> bits;
        int format;
    };
    // An empty bits list asks for the default, which depends on the container: float for WAV,
    // 24-bit for FLAC, Vorbis for Ogg. The upper-case .AIFF checks that the extension is matched
    // without regard to case.
    const std::vector<Case> cases = {
        {"float.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"pcm16.wav", {"--bits", "16"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"pcm24.AIFF", {"--bits", "24"}, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {"default.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"sound.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", kPlugin, in, path(c.name), "--program", "No Vorn"};
        args.insert(args.end(), c.bits.begin(), c.bits.end());
        const CommandResult result = run(args);
        ASSERT_EQ(result.code, 0) << c.name << ": " << result.err;
        // libsndfile wants the format field to be zero when it opens an ordinary file for reading,
        // hence the empty braces; sf_open then fills in what it finds.
        SF_INFO info{};
        SNDFILE* file = sf_open(path(c.name).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << c.name;
        sf_close(file);
        // The format field joins container and sample encoding in one number, so a single
        // comparison checks both.
        EXPECT_EQ(info.format, c.format) << c.name;
        // 0.1 s at 48000 Hz is 4800 frames. The count must be exact for the lossy Ogg file too,
        // with no padding from the encoder.
        EXPECT_EQ(info.frames, 4800) << c.name;
    }
}

TEST_F(VornhostTest, InfoListsIdentityParametersAndPrograms) {
    const CommandResult text = run({"info", kPlugin});
    ASSERT_EQ(text.code, 0) << text.err;
    // The fragments include their column spacing, so a change to the layout of the table fails
    // here as well as a change of value. The normalised figures follow from the ranges: 0 dB
    // between -12 and 6 is 12 / 18 = 0.6667.
    for (const char* fragment : {"(entry VSTPluginMain)", "name:        Vorn Out", "vendor:      Tamberlyn",
                                 "'Tq7z' 0x5471377A", "version:     1100", "category:    effect",
                                 "2 in, 2 out, latency 0", "flags:       replacing, chunks", "  3  Max Vorn",
                                 "    0  Volume                   0.0 dB       (0.6667)  -12.0 dB to 6.0 dB",
                                 "    1  Vorn                     50 %         (0.5000)  0 % to 100 %"}) {
        EXPECT_NE(text.out.find(fragment), std::string::npos) << fragment << "\n" << text.out;
    }
    const CommandResult json = run({"info", kPlugin, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    // The JSON gives the same id in decimal: 1416705914 is 0x5471377A, the bytes of 'Tq7z'. A
    // parameter's display and label are separate fields, while atZero and atOne hold value and
    // unit in one string.
    for (const char* fragment :
         {"\"uniqueId\": 1416705914,", "\"uniqueIdText\": \"Tq7z\"", "\"flags\": [\"replacing\", \"chunks\"]",
          "{\"index\": 1, \"name\": \"Vorn\", \"display\": \"50\", \"label\": \"%\", \"value\": 0.5, "
          "\"atZero\": \"0 %\", \"atOne\": \"100 %\", \"automatable\": true}",
          "\"programs\": [\"Vorn\", \"A Bit Vorn\", \"Very Vorn\", \"Max Vorn\", \"No Vorn\"]"}) {
        EXPECT_NE(json.out.find(fragment), std::string::npos) << fragment << "\n" << json.out;
    }
}

TEST_F(VornhostTest, CompareReportsTheLargestDifferenceAgainstATolerance) {
    std::vector<float> a(2 * 100, 0.25f), b = a;
    // Index 2 * 60 + 1 is frame 60 in the second channel. 60 / 48000 is 0.00125 s, reported as
    // 0.0013 s, and channels are counted from 1. A difference of 0.001 is 20 * log10(0.001) = -60
    // dBFS.
    b[2 * 60 + 1] += 0.001f;
    const std::string first = writeAudio("a.wav", 48000, 2, a), second = writeAudio("b.wav", 48000, 2, b);
    const CommandResult loose = run({"compare", first, second, "--tolerance", "0.01"});
    EXPECT_EQ(loose.code, 0);
    EXPECT_NE(loose.out.find("largest difference 0.001 (-60.00 dBFS) at 0.0013 s, channel 2"),
              std::string::npos)
        << loose.out;
    // The same pair now differs by more than is allowed, 0.001 against 0.0001. A mismatch is exit
    // code 1, so a script can act on it without reading the text.
    EXPECT_EQ(run({"compare", first, second, "--tolerance", "1e-4"}).code, 1);
    // Without a tolerance, only identical files match.
    const CommandResult strict = run({"compare", first, second});
    EXPECT_EQ(strict.code, 1);
    EXPECT_NE(strict.out.find(", BEYOND tolerance 0\n"), std::string::npos) << strict.out;
    EXPECT_EQ(run({"compare", first, writeAudio("a2.wav", 48000, 2, a)}).code, 0);
    // This file differs from the first in both channels and length, 1 by 4800 frames against 2 by
    // 100. Such a pair ends with code 1 as well, but the reason goes to the error stream and not
    // to the report.
    const CommandResult shape = run({"compare", first, writeTone("mono.wav", 1, 48000, 0.1)});
    EXPECT_EQ(shape.code, 1);
    EXPECT_NE(shape.err.find("differ in shape"), std::string::npos) << shape.err;
}

// compare is what every "the same to the bit" check rests on: a NaN must
// never pass as a match, not as the first sample, when the largest difference
// so far is still 0, nor against a NaN at the same sample.
TEST_F(VornhostTest, CompareCountsANanOnEitherSideAsAnInfiniteDifference) {
    constexpr int kRate = 48000;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct Case {
        const char* what;
        std::vector<size_t> nanInA, nanInB;  // interleaved sample indices
        // Puts a difference of 0.001 at frame 10, ahead of the NaN, so that the NaN has to
        // displace a maximum already found.
        bool smallDifferenceBefore;
        size_t shown;  // the sample the report names
    } cases[] = {
        {"in the first file only, at the first sample", {0}, {}, false, 0},
        {"in the second file only, after a small difference", {}, {2 * 60 + 1}, true, 2 * 60 + 1},
        {"in both, at the first sample", {0}, {0}, false, 0},
        {"in both, at the same sample", {2 * 30 + 1}, {2 * 30 + 1}, false, 2 * 30 + 1},
        {"in each, at different samples", {2 * 70}, {2 * 40 + 1}, true, 2 * 40 + 1},
    };
    for (const Case& c : cases) {
        std::vector<float> a(2 * 100, 0.25f), b = a;
        if (c.smallDifferenceBefore) b[2 * 10] += 0.001f;
        for (const size_t i : c.nanInA) a[i] = nan;
        for (const size_t i : c.nanInB) b[i] = nan;
        const std::string first = writeAudio("a.wav", kRate, 2, a), second = writeAudio("b.wav", kRate, 2, b);
        char where[64];
        // Turns the index back into time and channel: 121 gives frame 60, 0.0013 s, and channel 2.
        // The closing comma keeps the match from stopping inside a longer channel number.
        std::snprintf(where, sizeof where, " at %.4f s, channel %d,",
                      static_cast<double>(c.shown / 2) / kRate, static_cast<int>(c.shown % 2) + 1);
        // Run once with the default tolerance of 0 and once with a huge but finite one, which an
        // infinite difference must still exceed. The first element spells out its type because the
        // compiler cannot deduce one from nested braces alone.
        for (const std::vector<std::string>& tolerance :
             {std::vector<std::string>{}, {"--tolerance", "1e300"}}) {
            std::vector<std::string> args{"compare", first, second};
            args.insert(args.end(), tolerance.begin(), tolerance.end());
            const CommandResult result = run(args);
            EXPECT_EQ(result.code, 1) << c.what << " " << result.out;
            EXPECT_NE(result.out.find("largest difference inf (inf dBFS)" + std::string(where)),
                      std::string::npos)
                << c.what << ": " << result.out;
            EXPECT_NE(result.out.find(", BEYOND tolerance"), std::string::npos)
                << c.what << ": " << result.out;
        }
    }
}

TEST_F(VornhostTest, DemoRendersTheGrooveAtEachValue) {
#if defined(UNDER_QEMU)
    GTEST_SKIP() << "the demo runs on the build machine (./build.sh demo); under qemu it would take a minute";
#endif
    const std::vector<std::string> demo{"demo", kPlugin,    path("demo"), "--param",
                                        "Vorn", "--values", "0,25,100"};
    const CommandResult result = run(demo);
    ASSERT_EQ(result.code, 0) << result.err;
    // The rows name the setting as the plug-in shows it.
    for (const char* row : {"input ", "Vorn 0 %", "Vorn 25 %", "Vorn 100 %"})
        EXPECT_NE(result.out.find(row), std::string::npos) << row << "\n" << result.out;
    // The demo writes its own input next to the results, so they can be compared with exactly what
    // was rendered: 10 s at 48000 Hz, 480000 frames.
    const Audio input = read(path("demo/demo-input.wav"));
    EXPECT_EQ(input.sampleRate, 48000);
    EXPECT_EQ(input.channels, 2);
    EXPECT_EQ(input.frames(), 480000u);
    // The files are named after the parameter and the value. At 0 % the sound must come through
    // all but unchanged and at 100 % it must clearly differ, so a setting that never reached the
    // plug-in would show.
    EXPECT_LT(largestDifference(input, read(path("demo/vorn-0.wav"))), 1e-6f);
    EXPECT_GT(largestDifference(input, read(path("demo/vorn-100.wav"))), 0.01f);
    EXPECT_TRUE(exists(path("demo/vorn-25.wav")));
    EXPECT_EQ(run(demo).code, 3) << "a second run needs --force";
}

TEST_F(VornhostTest, TypedValuesAreNumbersWithPointOrCommaAndClampsAreReported) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.05);
    const struct {
        std::string setting;
        std::string shown;
        std::string warning;  // "" for none
    } cases[] = {
        {"Volume=-3,5", "Volume = -3.5 dB", ""},
        {"Volume=-3,5 dB", "Volume = -3.5 dB", ""},
        {"Vorn=+80%", "Vorn = 80 %", ""},
        {"Vorn=150", "Vorn = 100 %",
         "Vorn = 150 lies beyond its range, 0 % to 100 %; 'Vorn Out' set it to 100 %"},
        {"Vorn=1e30", "Vorn = 100 %", "Vorn = 1e30 lies beyond its range"},
        {"Volume=-40", "Volume = -12.0 dB",
         "Volume = -40 lies beyond its range, -12.0 dB to 6.0 dB; 'Vorn Out' set it to -12.0 dB"},
    };
    for (const auto& c : cases) {
        const CommandResult result =
            run({"render", kPlugin, in, path("out.wav"), "--param", c.setting, "--force"});
        ASSERT_EQ(result.code, 0) << c.setting << ": " << result.err;
        EXPECT_NE(result.out.find(c.shown), std::string::npos) << c.setting << "\n" << result.out;
        if (c.warning.empty()) {
            // The whole error stream must be empty, so a value in range that is typed with a
            // comma, a plus sign or a unit may not cause any remark.
            EXPECT_EQ(result.err, "") << c.setting;
        } else {
            EXPECT_NE(result.err.find("vornhost: warning: " + c.warning), std::string::npos)
                << c.setting << "\n"
                << result.err;
        }
    }
}

TEST_F(VornhostTest, StateFilesNameThePluginAndBareChunksStillLoad) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.1, 0.8);
    const std::string state = path("vorn.state");
    ASSERT_EQ(run({"render", kPlugin, in, path("a.wav"), "--param", "Vorn=90", "--state-out", state}).code,
              0);
    std::ifstream stream(state, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const std::string header = "vornhost state 1\nunique-id 1416705914\nname Vorn Out\n\n";
    // This has to stop the test on a mismatch: the substr below would throw if the file were
    // shorter than the header.
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    // As vornhost wrote state files before they named the plug-in.
    const std::string bare = writeText("bare.state", bytes.substr(header.size()));
    const CommandResult result = run({"render", kPlugin, in, path("b.wav"), "--state-in", bare});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.err.find("does not say which plug-in saved it"), std::string::npos) << result.err;
    EXPECT_EQ(largestDifference(read(path("a.wav")), read(path("b.wav"))), 0.0f);
}

TEST_F(VornhostTest, CutShortInputsAreRenderedWithAWarning) {
    const std::string wav = writeTone("in.wav", 2, 48000, 0.5);
    // The FLAC file has to be made while the WAV file is still whole, since the loop cuts the WAV
    // file first.
    ASSERT_EQ(run({"render", kPlugin, wav, path("in.flac"), "--program", "No Vorn"}).code, 0);
    for (const std::string& file : {wav, path("in.flac")}) {
        // Halving the file leaves its header alone, so it still declares 0.5 s * 48000 = 24000
        // frames. How many can be read depends on the format, so the expected text stops before
        // that number.
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
        const CommandResult result = run({"render", kPlugin, file, path("out.wav"), "--force"});
        EXPECT_EQ(result.code, 0) << file << ": " << result.err;
        EXPECT_NE(result.err.find("vornhost: warning: '" + file +
                                  "' is cut short: its header declares 24000 frames (0.50 s), but only "),
                  std::string::npos)
            << result.err;
        EXPECT_LT(read(path("out.wav")).frames(), 24000u) << file;
    }
}

// The sample peak in the row of a levels table that starts with `label`, or of
// `measure`'s row for a file, after the column of channels.
double peakIn(const std::string& table, const std::string& label) {
    // Two layouts are read. If the label is the first word of a line, the number straight after it
    // is the peak; if it stands elsewhere, as a file name does, words are skipped up to 'ch' and
    // the number after that is taken. A line without a number there is passed over, and HUGE_VAL
    // means no line matched.
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word != label && line.find(label) == std::string::npos) continue;
        if (word != label)
            while (words >> word && word != "ch") continue;
        double peak = 0.0;
        if (words >> peak) return peak;
    }
    return HUGE_VAL;
}

TEST_F(VornhostTest, ClippedOutputsAreShownAsWrittenWithAdviceForTheFormat) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.2, 0.9);
    // The advice depends on the format. A WAV file can keep the peaks if it is written as 32-bit
    // float, while FLAC has no such encoding, so another container is suggested.
    const struct {
        std::string name;
        std::vector<std::string> bits;
        std::string advice;
    } cases[] = {
        {"out.wav", {"--bits", "16"}, "; use --bits 32f to keep them"},
        {"out.flac", {}, "; this format holds nothing beyond full scale: render to .wav to keep them"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render",  kPlugin,    in,        path(c.name),
                                         "--param", "Vorn=100", "--param", "Volume=6"};
        args.insert(args.end(), c.bits.begin(), c.bits.end());
        const CommandResult result = run(args);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_NE(result.err.find("dBFS: "), std::string::npos) << result.err;
        EXPECT_NE(
            result.err.find(" samples beyond full scale were clipped in '" + path(c.name) + "'" + c.advice),
            std::string::npos)
            << result.err;
        const CommandResult measured = run({"measure", path(c.name)});
        ASSERT_EQ(measured.code, 0) << measured.err;
        // The peak that render reports for its output must be the one found in the finished file,
        // after clipping, and not the higher one the plug-in produced.
        EXPECT_NEAR(peakIn(result.out, "output"), peakIn(measured.out, c.name), 0.01)
            << result.out << measured.out;
    }
}

// An integer file holds full scale itself: a sample of exactly +1 or -1 is
// written as it is, and only those beyond, by however little, count as
// clipped. The fake plug-in at gain 1 passes the samples through untouched.
TEST_F(VornhostTest, OnlySamplesBeyondFullScaleCountAsClipped) {
    // The smallest float above 1, so a limit that is off by even one step gives a wrong count.
    const float justBeyond = std::nextafter(1.0f, 2.0f);
    const struct {
        const char* what;
        std::vector<float> samples;
        int clipped;
    } cases[] = {
        {"full scale", {1.0f, -1.0f, 0.5f, 1.0f, -1.0f}, 0},
        {"beyond it", {1.0f, -1.0f, justBeyond, -justBeyond, 2.0f, -1.0f, 0.5f}, 3},
    };
    for (const auto& c : cases) {
        const std::string in = writeAudio("in.wav", 48000, 1, c.samples), out = path("out.wav");
        const CommandResult result =
            run({"render", FAKE_PLUGIN, in, out, "--param-norm", "Gain=1", "--bits", "16", "--force"});
        ASSERT_EQ(result.code, 0) << c.what << ": " << result.err;
        // The space before the number keeps 3 from matching the end of 13. With nothing clipped,
        // the word must not appear at all.
        const std::string said =
            c.clipped ? " " + std::to_string(c.clipped) + " samples beyond full scale were clipped"
                      : "clipped";
        EXPECT_EQ(result.err.find(said) != std::string::npos, c.clipped > 0) << c.what << ": " << result.err;
    }
}

TEST_F(VornhostTest, ForceKeepsPermissionsAndWritesThroughLinks) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.1);
    const std::string out = writeTone("out.wav", 2, 48000, 0.2);
    // Permissions unlike the usual default for new files, so a replacement created afresh would
    // not have them by chance.
    ASSERT_EQ(chmod(out.c_str(), 0600), 0);
    ASSERT_EQ(run({"render", kPlugin, in, out, "--force"}).code, 0);
    struct stat status {};
    ASSERT_EQ(stat(out.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions along with the set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // The old file held 0.2 s, 9600 frames, so a length of 4800 proves that its contents were
    // replaced.
    EXPECT_EQ(read(out).frames(), 4800u);

    std::filesystem::create_directory(path("takes"));
    const std::string target = writeTone("takes/take.wav", 2, 48000, 0.2);
    // A relative link is resolved from the folder it lies in, not from the working directory, so
    // this one points to the file just written.
    std::filesystem::create_symlink("takes/take.wav", path("link.wav"));
    EXPECT_EQ(run({"render", kPlugin, in, path("link.wav")}).code, 3) << "a link is an existing output";
    ASSERT_EQ(run({"render", kPlugin, in, path("link.wav"), "--force"}).code, 0);
    // The link must still be a link and its target must hold the new audio. Renaming a finished
    // file over the link would break both.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.wav")));
    EXPECT_EQ(read(target).frames(), 4800u);

    // With no file behind the link, --force does not help: the run is refused with code 3 and the
    // missing target is not created.
    std::filesystem::create_symlink("takes/missing.wav", path("dangling.wav"));
    const CommandResult dangling = run({"render", kPlugin, in, path("dangling.wav"), "--force"});
    EXPECT_EQ(dangling.code, 3);
    EXPECT_NE(dangling.err.find("'" + path("dangling.wav") + "' is a symbolic link to a missing file"),
              std::string::npos)
        << dangling.err;
    EXPECT_FALSE(exists(path("takes/missing.wav")));
}

TEST_F(VornhostTest, AStateFileThatCannotBeWrittenSaysWhy) {
    const std::string in = writeTone("in.wav", 2, 48000, 0.1);
    // Where its temporary file would go, a directory stands.
    std::filesystem::create_directory(path("s.state.vornhost-partial"));
    const CommandResult result =
        run({"render", kPlugin, in, path("out.wav"), "--state-out", path("s.state")});
    EXPECT_EQ(result.code, 3);
    // The message must end with the system's reason, here that the name is already taken.
    EXPECT_NE(result.err.find("to write state file '" + path("s.state") + "': File exists"),
              std::string::npos)
        << result.err;
    // The audio output must not appear either, so a failed state file does not leave half of what
    // was asked for.
    EXPECT_FALSE(exists(path("out.wav")));
}

TEST_F(VornhostTest, AnInterruptedRenderLeavesNoPartialFile) {
#if defined(UNDER_QEMU)
    GTEST_SKIP() << "qemu-user, which runs the cross builds' tests, hangs in fork(); the signal handling is "
                    "the same code";
#endif
    const std::string in = writeTone("in.wav", 2, 48000, 0.1);
    const std::string out = path("out.wav");
    const std::string partial = out + ".vornhost-partial";
    const pid_t child = fork();
    // A failed fork gives -1, and kill with that pid would signal every process the user may
    // reach, so the test must stop here.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An hour of tail: far longer than the test waits.
        _exit(run({"render", kPlugin, in, out, "--tail", "3600"}).code);
    }
    // Polls for up to 1000 * 10 ms = 10 s. The signal must not be sent before the partial file
    // exists, or there would be nothing to clean up.
    for (int i = 0; i < 1000 && !exists(partial); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // An expectation and not an assertion, so that on failure the child is still stopped and
    // waited for below.
    EXPECT_TRUE(exists(partial)) << "the render began";
    kill(child, SIGINT);
    int status = 0;
    // Once the child has been collected it can no longer touch the files, so the checks below do
    // not race with its cleanup.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The process has to die of SIGINT itself, not exit with a code of its own, so that a calling
    // shell can tell it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        << "ended by the signal, status " << status;
    EXPECT_FALSE(exists(partial));
    EXPECT_FALSE(exists(out));
}

}  // namespace
