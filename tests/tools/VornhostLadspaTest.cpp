// vornhost with LADSPA plug-ins from Debian: ladspa-sdk's examples (amp.so
// with a mono and a stereo amplifier, delay.so, filter.so, noise.so),
// tap-plugins' stereo dynamics with control outputs, zam-plugins' EQ with
// logarithmic defaults and a toggle, and swh-plugins' Butterworth filters,
// whose bounds follow the sample rate and whose cleanup needs an instance
// that was activated. Native builds only: the packages are installed for the
// build machine's architecture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "VornhostFixture.h"

namespace {

// These paths are given bare or with a pick appended, as in kAmp + ":amp_stereo". A bare path gets
// the first plug-in the library lists, so kAmp stands for the mono amplifier in the tests below.
const std::string kAmp = "/usr/lib/ladspa/amp.so";
const std::string kDelay = "/usr/lib/ladspa/delay.so";
const std::string kFilter = "/usr/lib/ladspa/filter.so";
const std::string kNoise = "/usr/lib/ladspa/noise.so";
const std::string kTapDynamics = "/usr/lib/ladspa/tap_dynamics_st.so";
const std::string kZamEq = "/usr/lib/ladspa/ZamEQ2-ladspa.so";
const std::string kButterworth = "/usr/lib/ladspa/butterworth_1902.so";
// LSP's library, named for its version; its labels are URIs. "" when missing.
std::string lspLibrary() {
    // With an error code, a missing directory gives an empty iteration instead of an exception.
    // The result is then "", which SetUp treats as a package not installed.
    std::error_code error;
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/ladspa", error))
        if (entry.path().filename().string().rfind("lsp-plugins-ladspa-", 0) == 0) return entry.path();
    return "";
}
// The rate info shows bounds that follow the sample rate at.
constexpr double kInfoRate = 48000.0;

// A control's value as vornhost shows it.
std::string shown(double value) {
    // %g keeps six significant digits, drops trailing zeros and turns to an exponent for large
    // values: 0.75 stays "0.75", 24000 stays "24000" and a million becomes "1e+06".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// ladspa.h's defaults between the bounds: `toUpper` of the way from the lower
// to the upper, on a logarithmic scale for logarithmic ports.
double between(double lower, double upper, double toUpper, bool logarithmic) {
    // Halfway from 20 to 14000 is 7010 on the linear scale but about 529.15 on the logarithmic
    // one, the geometric mean. The logarithmic form needs both bounds above zero, which is why the
    // ports with a lower bound of 0 have their defaults written out in the cases.
    return logarithmic ? std::exp(std::log(lower) * (1.0 - toUpper) + std::log(upper) * toUpper)
                       : lower * (1.0 - toUpper) + upper * toUpper;
}

// A control input as `info --json` lists it: its default, its bounds and its hints.
struct Control {
    // Kept as text because they are matched against the JSON as printed, where an absent upper
    // bound reads "inf" and a toggle's values read "on" and "off".
    std::string name, display, atZero, atOne;
    std::string flags;  // the JSON list, "" for none
};

// Adds to the common fixture a check that the plug-ins are installed, and an exact gain comparison
// shared by the tests. On a machine without the packages the tests are skipped, not failed.
class VornhostLadspa : public VornhostTest {
protected:
    void SetUp() override {
#if defined(UNDER_QEMU)
        // Returns from SetUp at once, so under emulation neither the common set-up nor the test
        // body runs.
        GTEST_SKIP() << "Debian's LADSPA plug-ins are installed for the build machine's architecture only";
#endif
        VornhostTest::SetUp();
        // One file stands for each package: amp.so also vouches for delay.so, filter.so and
        // noise.so, which come with it.
        const std::pair<std::string, const char*> kPackages[] = {
            {kAmp, "ladspa-sdk"},          {kTapDynamics, "tap-plugins"},        {kZamEq, "zam-plugins"},
            {kButterworth, "swh-plugins"}, {lspLibrary(), "lsp-plugins-ladspa"},
        };
        std::string missing;
        // Collects the names of the absent packages, separated by spaces, so that the message
        // lists them together instead of one per run.
        for (const auto& [file, package] : kPackages)
            if (file.empty() || !exists(file)) missing += std::string(missing.empty() ? "" : " ") + package;
        if (!missing.empty()) GTEST_SKIP() << "install " << missing << " (./build.sh test does)";
    }

    // Every sample of `output` is the same sample of `input` times `gain`, to the bit.
    static void expectScaled(const Audio& input, const Audio& output, float gain, const std::string& what) {
        // The shapes must agree before the loop uses one index for both buffers. A failed ASSERT
        // leaves only this helper; the calling test carries on.
        ASSERT_EQ(output.channels, input.channels) << what;
        ASSERT_EQ(output.samples.size(), input.samples.size()) << what;
        // Compares with == and no tolerance, and stops at the first sample that differs rather
        // than reporting thousands.
        for (size_t i = 0; i < input.samples.size(); ++i)
            ASSERT_EQ(output.samples[i], input.samples[i] * gain) << what << ", sample " << i;
    }
};

// Checks identity lines in the text output, then each listed control's default, bounds and hints
// in the JSON output. Controls a plug-in has beyond the listed ones are not looked at.
TEST_F(VornhostLadspa, InfoShowsIdentityBoundsAndTheDefaultsTheHintsGive) {
    struct Case {
        std::string plugin;
        std::vector<std::string> lines;
        std::vector<Control> controls;
    };
    // Bounds that follow the sample rate are worked out at kInfoRate, since info has no audio file
    // to take a rate from. The simple filter's upper bound is then 24000, and the Butterworth
    // cutoff runs from 4.8 to 21600 with a default near 39.3, a quarter of the way up on the
    // logarithmic scale.
    const Case cases[] = {
        {kAmp,
         {"format:      LADSPA", "name:        Mono Amplifier",
          "maker:       Richard Furse (LADSPA example plugins)", "label:       amp_mono", "unique ID:   1048",
          "copyright:   None", "properties:  hard real-time capable", "audio:       1 in, 1 out",
          "library:     2 plug-ins (unique ID, label, name; FILE:LABEL or FILE:UNIQUE_ID picks one)",
          "      1048  amp_mono  Mono Amplifier", "      1049  amp_stereo  Stereo Amplifier",
          "    0  Gain                     1            (1.0000)  0 to inf  logarithmic",
          "control outputs: 0", "programs:    0"},
         // Bounded below only.
         {{"Gain", "1", "0", "inf", "[\"logarithmic\"]"}}},
        {kDelay,
         {"label:       delay_5s", "unique ID:   1043"},
         {{"Delay (Seconds)", "1", "0", "5", ""},
          {"Dry/Wet Balance", shown(between(0, 1, 0.5, false)), "0", "1", ""}}},
        {kFilter,
         {"name:        Simple Low Pass Filter", "      1042  hpf  Simple High Pass Filter"},
         {{"Cutoff Frequency (Hz)", "440", "0", shown(0.5 * kInfoRate),
           "[\"logarithmic\", \"sample rate\"]"}}},
        {kTapDynamics,
         {"name:        TAP Dynamics (St)", "properties:  none", "audio:       2 in, 2 out",
          "control outputs: 4", "  0  Envelope Volume (L) [dB]", "  3  Gain Adjustment (R) [dB]"},
         {{"Attack [ms]", shown(between(4, 500, 0.25, false)), "4", "500", ""},
          {"Release [ms]", shown(between(4, 1000, 0.5, false)), "4", "1000", ""},
          // Bounds of 0 to 2.1 for the whole numbers 0 to 2.
          {"Stereo Mode", "0", "0", "2", "[\"integer\"]"}}},
        {kZamEq,
         {"name:        ZamEQ2"},
         {{"Frequency 1", shown(between(20, 14000, 0.25, true)), "20", "14000", "[\"logarithmic\"]"},
          {"Frequency H", shown(between(20, 14000, 0.5, true)), "20", "14000", "[\"logarithmic\"]"},
          {"Peaks ON", "off", "off", "on", "[\"toggle\"]"}}},
        {kButterworth,
         {"label:       bwxover_iir", "      1903  buttlow_iir  GLAME Butterworth Lowpass"},
         {{"Cutoff Frequency (Hz)", shown(between(0.0001 * kInfoRate, 0.45 * kInfoRate, 0.25, true)),
           shown(0.0001 * kInfoRate), shown(0.45 * kInfoRate), "[\"logarithmic\", \"sample rate\"]"}}},
    };
    for (const Case& c : cases) {
        const CommandResult text = run({"info", c.plugin});
        ASSERT_EQ(text.code, 0) << c.plugin << ": " << text.err;
        for (const std::string& line : c.lines)
            EXPECT_NE(text.out.find(line + "\n"), std::string::npos) << line << "\n" << text.out;
        const CommandResult json = run({"info", c.plugin, "--json"});
        ASSERT_EQ(json.code, 0) << c.plugin << ": " << json.err;
        EXPECT_NE(json.out.find("\"format\": \"LADSPA\""), std::string::npos) << json.out;
        for (const Control& control : c.controls) {
            // The closing quote belongs to the search, so a control whose name merely begins with
            // this one is not taken for it.
            const size_t start = json.out.find("\"name\": \"" + control.name + "\"");
            ASSERT_NE(start, std::string::npos) << control.name << "\n" << json.out;
            // Cuts the text at the entry's closing brace, so that a neighbouring control's bounds
            // or flags cannot satisfy the checks. This relies on entries having no braces inside
            // them; the flags are in square brackets.
            const std::string entry = json.out.substr(start, json.out.find('}', start) - start);
            for (const std::string& fragment :
                 {"\"display\": \"" + control.display + "\"",
                  "\"atZero\": \"" + control.atZero + "\", \"atOne\": \"" + control.atOne + "\""})
                EXPECT_NE(entry.find(fragment), std::string::npos) << c.plugin << ": " << fragment << "\n"
                                                                   << entry;
            // A control without hints must lack the key altogether; an empty list would fail.
            if (control.flags.empty())
                EXPECT_EQ(entry.find("\"flags\""), std::string::npos) << entry;
            else
                EXPECT_NE(entry.find("\"flags\": " + control.flags), std::string::npos) << entry;
        }
    }
    // The text cases name only the outputs 0 and 3; this checks the four names and their order.
    const CommandResult stereo = run({"info", kTapDynamics, "--json"});
    EXPECT_NE(
        stereo.out.find("\"controlOutputs\": [\"Envelope Volume (L) [dB]\", \"Envelope Volume (R) [dB]\", "
                        "\"Gain Adjustment (L) [dB]\", \"Gain Adjustment (R) [dB]\"]"),
        std::string::npos)
        << stereo.out;
}

// Covers both forms of the pick, its absence, paths and labels that hold colons, and picks that
// cannot be met, which must end with code 4 and a message saying why.
TEST_F(VornhostLadspa, APluginOfTheLibraryIsPickedByLabelOrUniqueId) {
    // A file whose own name holds a colon is taken whole; after it, a pick.
    const std::string colonFile = path("amp.so:1049");
    // If the path were split at its colon first, ":1049" would pick the stereo amplifier. The bare
    // path is expected to give the mono one, which shows that an existing file is taken whole.
    std::filesystem::copy_file(kAmp, colonFile);
    const std::string vst2 = VORNOUT_PLUGIN;
    const std::string lsp = lspLibrary();
    struct Case {
        std::string plugin;
        int code;
        std::string fragment;
    };
    const Case cases[] = {
        {kAmp, 0, "name:        Mono Amplifier"},
        {kAmp + ":amp_stereo", 0, "name:        Stereo Amplifier"},
        {kAmp + ":1049", 0, "name:        Stereo Amplifier"},
        {kAmp + ":1048", 0, "name:        Mono Amplifier"},
        {kFilter + ":hpf", 0, "label:       hpf"},
        {colonFile, 0, "name:        Mono Amplifier"},
        {colonFile + ":amp_stereo", 0, "name:        Stereo Amplifier"},
        // Labels may hold colons: the file ends at the first one before which a library lies.
        {lsp + ":http://lsp-plug.in/plugins/ladspa/comp_delay_mono", 0,
         "name:        Delay Compensator Mono"},
        {kAmp + ":amp_quad", 4,
         kAmp + ": holds no LADSPA plug-in with the label or unique ID 'amp_quad'; it holds amp_mono (1048), "
                "amp_stereo (1049)"},
        {kAmp + ":1050", 4, "holds no LADSPA plug-in with the label or unique ID '1050'"},
        {vst2 + ":amp_mono", 4,
         "':amp_mono' picks a plug-in of a LADSPA library, but " + vst2 + " exports no ladspa_descriptor"},
    };
    for (const Case& c : cases) {
        const CommandResult result = run({"info", c.plugin});
        EXPECT_EQ(result.code, c.code) << c.plugin << ": " << result.err;
        // A successful info prints to standard output and a refusal to standard error, so the
        // expected code decides where the fragment is sought.
        EXPECT_NE((c.code == 0 ? result.out : result.err).find(c.fragment), std::string::npos)
            << c.plugin << "\n"
            << result.out << result.err;
    }
}

// An amplifier multiplies and does nothing else, so its output can be predicted exactly and any
// change made to the audio or the gain on the way shows up.
TEST_F(VornhostLadspa, RenderMultipliesByTheGainSetToTheBit) {
    struct Case {
        std::string plugin;
        int channels;
        std::string param;
        // Both gains, 0.75 and 2.5, are exact in binary, so the number parsed from the text and
        // this literal are the same float.
        float gain;
        std::string shown;
    };
    // By name and by index; in blocks that do not divide the file, at a rate other than info's.
    const Case cases[] = {
        {kAmp, 1, "Gain=0.75", 0.75f, "through 'Mono Amplifier', Gain = 0.75 to"},
        {kAmp + ":amp_stereo", 2, "0=2.5", 2.5f, "through 'Stereo Amplifier', Gain = 2.5 to"},
    };
    for (const Case& c : cases) {
        const std::string in = writeTone("in" + std::to_string(c.channels) + ".wav", c.channels, 44100, 0.5);
        const std::string out = path("out" + std::to_string(c.channels) + ".wav");
        const CommandResult result = run({"render", c.plugin, in, out, "--param", c.param, "--block", "300"});
        ASSERT_EQ(result.code, 0) << c.plugin << ": " << result.err;
        EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
        // A value inside its range must pass without a warning.
        EXPECT_EQ(result.err, "");
        expectScaled(read(in), read(out), c.gain, c.plugin);
    }
}

// Gives values outside and inside the bounds, and ones the port's hints turn into a whole number
// or a toggle. The report must show the value as set, and a warning must appear just where a bound
// was applied.
TEST_F(VornhostLadspa, ValuesTakeTheBoundsAtTheFilesRateAndTheFormTheHintsGive) {
    struct Case {
        std::string plugin;
        int channels;
        int rate;
        std::string param;
        std::string shown;
        std::string warning;  // "" for none
    };
    // 22050, against the 24000 that info shows. A cutoff of 30000 lies beyond both, so the value
    // it is set to tells which rate was used.
    const std::string nyquist = shown(0.5 * 44100);
    // The first case has to stay the gain of -2: after the loop, in0.wav and out0.wav are read as
    // its files. The 0.5 for the toggle must come out as on, since a toggle is on above zero.
    const Case cases[] = {
        {kAmp, 1, 48000, "Gain=-2", "Gain = 0",
         "Gain = -2 lies beyond its range, 0 to inf; 'Mono Amplifier' set it to 0"},
        // Without an upper bound, nothing is too high.
        {kAmp, 1, 48000, "Gain=1e6", "Gain = 1e+06", ""},
        {kDelay, 1, 48000, "Delay (Seconds)=7", "Delay (Seconds) = 5",
         "Delay (Seconds) = 7 lies beyond its range, 0 to 5; 'Simple Delay Line' set it to 5"},
        // Half the file's rate, not info's.
        {kFilter, 1, 44100, "Cutoff Frequency (Hz)=30000", "Cutoff Frequency (Hz) = " + nyquist,
         "Cutoff Frequency (Hz) = 30000 lies beyond its range, 0 to " + nyquist +
             "; 'Simple Low Pass Filter' set it to " + nyquist},
        {kFilter, 1, 44100, "Cutoff Frequency (Hz)=22000", "Cutoff Frequency (Hz) = 22000", ""},
        {kTapDynamics, 2, 48000, "Function=5.6", "Function = 6", ""},
        {kZamEq, 1, 48000, "Peaks ON=on", "Peaks ON = on", ""},
        {kZamEq, 1, 48000, "Peaks ON=0.5", "Peaks ON = on", ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string in = writeTone("in" + std::to_string(i) + ".wav", c.channels, c.rate, 0.25);
        const std::string out = path("out" + std::to_string(i) + ".wav");
        const CommandResult result = run({"render", c.plugin, in, out, "--param", c.param});
        ASSERT_EQ(result.code, 0) << c.param << ": " << result.err;
        // The comma before and the " to" after mark the ends of the setting; without them "Gain =
        // 0" would also match "Gain = 0.75".
        EXPECT_NE(result.out.find(", " + c.shown + " to"), std::string::npos) << c.param << "\n"
                                                                              << result.out;
        // Without an expected warning, standard error must be empty; with one, it is enough that
        // the whole warning line is in it.
        if (c.warning.empty())
            EXPECT_EQ(result.err, "") << c.param;
        else
            EXPECT_NE(result.err.find("warning: " + c.warning + "\n"), std::string::npos) << c.param << "\n"
                                                                                          << result.err;
    }
    // The plug-in got the clamped gain, not the one typed.
    expectScaled(read(path("in0.wav")), read(path("out0.wav")), 0.0f, "Gain=-2");
}

// What reaches the plug-in, heard in its audio.
TEST_F(VornhostLadspa, ThePluginReadsWholeNumbersRoundedAndDefaultsForTheFilesRate) {
    // Renders with the given settings and returns the audio. It reports a failed run with EXPECT
    // because an ASSERT returns no value and so cannot be used in a function that returns one.
    const auto render = [this](const std::string& plugin, const std::string& in, const std::string& name,
                               const std::vector<std::string>& params) {
        std::vector<std::string> args{"render", plugin, in, path(name)};
        for (const std::string& param : params) args.insert(args.end(), {"--param", param});
        const CommandResult result = run(args);
        EXPECT_EQ(result.code, 0) << name << ": " << result.err;
        return read(path(name));
    };
    // TAP truncates its function number: 5.6 must reach it as 6.
    const std::string loud = writeTone("loud.wav", 2, 48000, 0.5, 0.9);
    // 5.6 must sound exactly like 6 and clearly unlike 5. The second check is needed because
    // equality would prove nothing if the function number had no effect on this input.
    const Audio typed = render(kTapDynamics, loud, "typed.wav", {"Function=5.6"});
    EXPECT_EQ(largestDifference(typed, render(kTapDynamics, loud, "whole.wav", {"Function=6"})), 0.0);
    EXPECT_GT(largestDifference(typed, render(kTapDynamics, loud, "below.wav", {"Function=5"})), 0.01)
        << "the function mattered";

    // A cutoff left alone is the default its hints give at the file's rate, not at info's. This
    // filter steps its coefficients coarsely: a last-place difference in the cutoff is heard
    // as a few thousandths, the other rate's default as a tenth.
    const std::string lowpass = kButterworth + ":buttlow_iir";
    // Types out the default for a given rate: about 36.1 at 44100 and about 39.3 at 48000. Nine
    // digits are used where shown() has six, because this filter reacts to tiny differences in its
    // cutoff.
    const auto cutoffAt = [](double rate) {
        char text[64];
        std::snprintf(text, sizeof text, "Cutoff Frequency (Hz)=%.9g",
                      between(0.0001 * rate, 0.45 * rate, 0.25, true));
        return std::string(text);
    };
    // A tone near the cutoffs, where they differ most.
    std::vector<float> hum(22050);
    // 22050 samples at 44100 per second are half a second, or 25 periods of the 50 Hz tone.
    for (size_t i = 0; i < hum.size(); ++i)
        hum[i] = static_cast<float>(0.9 * std::sin(2.0 * M_PI * 50.0 * static_cast<double>(i) / 44100.0));
    const std::string low = writeAudio("low.wav", 44100, 1, hum);
    // No cutoff is passed, so the plug-in runs at the default vornhost works out itself. The next
    // two renders type the candidates for it: the file's rate must match closely and info's rate
    // must not.
    const Audio left = render(lowpass, low, "default.wav", {});
    EXPECT_LT(largestDifference(left, render(lowpass, low, "here.wav", {cutoffAt(44100)})), 0.01);
    EXPECT_GT(largestDifference(left, render(lowpass, low, "info.wav", {cutoffAt(kInfoRate)})), 0.05);
}

// Uses the amplifier's known gain to check both commands: demo's output must be its own input
// scaled exactly, and analyze must report that gain in decibels.
TEST_F(VornhostLadspa, DemoAndAnalyzeDriveItAsTheyDriveTheOtherFormats) {
    const std::string demo = path("demo");
    const CommandResult rendered =
        run({"demo", kAmp + ":amp_stereo", demo, "--param", "Gain", "--values", "0.5"});
    ASSERT_EQ(rendered.code, 0) << rendered.err;
    // Demo names a file after the parameter in lower case and the value, so Gain at 0.5 becomes
    // gain-0.5.wav.
    expectScaled(read(demo + "/demo-input.wav"), read(demo + "/gain-0.5.wav"), 0.5f, "demo");

    const CommandResult analysed =
        run({"analyze", kAmp, "--out", path("analysis"), "--param", "Gain", "--values", "0.5,2"});
    ASSERT_EQ(analysed.code, 0) << analysed.err;
    // The first rows are the small-signal gains: flat at the gain set.
    for (const double gain : {0.5, 2.0}) {
        // Finds the first row for this gain. The space after the number keeps 0.5 from matching a
        // longer number that begins the same way.
        const size_t row = analysed.out.find("  Gain " + shown(gain) + " ");
        ASSERT_NE(row, std::string::npos) << analysed.out;
        char db[16];
        // A gain of 0.5 gives -6.02 and a gain of 2 gives +6.02; the format forces the plus sign,
        // so the sign is part of what is matched.
        std::snprintf(db, sizeof db, "%+.2f", 20.0 * std::log10(gain));
        const std::string line = analysed.out.substr(row, analysed.out.find('\n', row) - row);
        EXPECT_NE(line.find(db), std::string::npos) << line;
    }
}

// Collects requests that must fail with a particular code and message and leave no file behind.
TEST_F(VornhostLadspa, RequestsItCannotServeAreRefused) {
    const std::string mono = writeTone("mono.wav", 1, 48000, 0.1);
    const std::string stereo = writeTone("stereo.wav", 2, 48000, 0.1);
    // The state names a different plug-in, yet the message expected below is that LADSPA plug-ins
    // keep no state, not that the origin is wrong.
    const std::string state = writeText("saved.state", "vornhost state 1\nunique-id 1\nname MVerb\n\nchunk");
    // The cases share this output path, which works because none of them may create it. A file
    // written by one case would fail the later ones as well.
    const std::string out = path("out.wav");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string fragment;
    };
    // The codes tell the failures apart: 4 when the library has no such plug-in, 5 when the
    // plug-in cannot do what is asked, and 2 for a number followed by a unit the parameter does
    // not have. "loud" is not a number at all and gets 5, while "2 dB" gets 2.
    const Case cases[] = {
        {{"render", kAmp, stereo, out}, 5, "has 2 channels, but 'Mono Amplifier' takes 1 (or a mono file)"},
        {{"render", kNoise, mono, out},
         5,
         "'White Noise Source' has 0 audio inputs and 1 outputs; it cannot process"},
        {{"render", kAmp, mono, out, "--state-in", state},
         5,
         "'Mono Amplifier' (LADSPA): LADSPA plug-ins keep no state, so --state-in cannot be used"},
        {{"render", kAmp, mono, out, "--state-out", path("amp.state")},
         5,
         "'Mono Amplifier' (LADSPA): LADSPA plug-ins keep no state, so --state-out cannot be used"},
        {{"render", kAmp, mono, out, "--program", "0"}, 5, "'Mono Amplifier' has no programs"},
        {{"render", kAmp, mono, out, "--param", "Level=2"},
         5,
         "'Mono Amplifier' has no parameter called 'Level'; it has Gain"},
        {{"render", kAmp, mono, out, "--param", "Gain=loud"},
         5,
         "'Mono Amplifier' rejected the value 'loud' for parameter 'Gain'"},
        {{"render", kAmp, mono, out, "--param", "Gain=2 dB"},
         2,
         "the value '2 dB' for parameter 'Gain' has 'dB' after the number; give a number"},
        {{"render", kAmp + ":amp_quad", mono, out}, 4, "holds no LADSPA plug-in with the label or unique ID"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Joins the arguments into one line so that a failure shows the command it came from.
        for (const std::string& arg : c.args) line += arg + " ";
        const CommandResult result = run(c.args);
        EXPECT_EQ(result.code, c.code) << line << "\n" << result.err;
        EXPECT_NE(result.err.find(c.fragment), std::string::npos) << line << "\n" << result.err;
        // Checked after each command, since a refusal that comes only after writing would still
        // have the right code and message.
        EXPECT_FALSE(exists(out)) << line;
        EXPECT_FALSE(exists(path("amp.state"))) << line;
    }
}

}  // namespace
