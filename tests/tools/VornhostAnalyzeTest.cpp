// vornhost analyze: what it measures of a plain gain and of Vorn Out, what it
// draws, and how it fails. Also the transform and the gnuplot quoting it rests on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <complex>
#include <cstdlib>
#include <random>

#include "VornhostFixture.h"
#include "analysis/Fft.h"
#include "analysis/GnuplotChart.h"

namespace {

// The blocks of a chart's data file: one per series, each a list of (x, y).
using Block = std::vector<std::pair<double, double>>;

// Runs analyze on a plug-in, then reads back the files it leaves: readBlocks turns a .dat file
// into one list of points per series, at and peakBetween pick values out of such a list, and
// expectDrawn checks that the images are really PNG and SVG. Further tests cover a missing
// gnuplot, refused requests and the quoting of plug-in texts, the last by calling the chart
// functions directly. The Fft tests compare the transform with a direct sum and with sines of
// known amplitude, and need no plug-in.
std::vector<Block> readBlocks(const std::string& file) {
    std::ifstream stream(file);
    std::vector<Block> blocks;
    // Starts at 2, as if a separator had just been read, so that the first data line opens a block
    // and blocks.back() below has one to return.
    int blankLines = 2;
    for (std::string line; std::getline(stream, line);) {
        if (line.empty()) {
            ++blankLines;
            continue;
        }
        // A comment line leaves the blank-line count alone, so a heading between the separator and
        // the data does not hide the new block.
        if (line[0] == '#') continue;
        // gnuplot parts data sets by two blank lines; a single one stays inside the current block.
        if (blankLines >= 2) blocks.emplace_back();
        blankLines = 0;
        std::istringstream fields(line);
        double x = 0.0, y = 0.0;
        fields >> x >> y;
        blocks.back().emplace_back(x, y);
    }
    return blocks;
}

std::string readText(const std::string& file) {
    // A file that cannot be opened gives an empty string, so the callers' comparisons fail with a
    // message instead of throwing.
    std::ifstream stream(file);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// y at the point nearest to x.
double at(const Block& block, double x) {
    // The block must not be empty, since the result is dereferenced. On a tie the earlier point
    // wins, as only a strictly smaller distance replaces it.
    auto nearest = block.begin();
    for (auto p = block.begin(); p != block.end(); ++p)
        if (std::fabs(p->first - x) < std::fabs(nearest->first - x)) nearest = p;
    return nearest->second;
}

// The x of the highest point with x in [low, high].
double peakBetween(const Block& block, double low, double high) {
    // With no point in the range the result stays 0.0, which lies outside both ranges the tests
    // expect a peak in.
    double bestX = 0.0, bestY = -HUGE_VAL;
    for (const auto& [x, y] : block) {
        if (x >= low && x <= high && y > bestY) {
            bestX = x;
            bestY = y;
        }
    }
    return bestX;
}

class VornhostAnalyze : public VornhostTest {
protected:
    void expectDrawn(const std::string& dir) {
        for (const char* name : {"response", "transfer", "harmonics"}) {
            EXPECT_EQ(readText(dir + "/" + name + ".png").substr(0, 4), "\x89PNG") << name;
            EXPECT_NE(readText(dir + "/" + name + ".svg").find("<svg"), std::string::npos) << name;
        }
    }
};

// A gain of 0.25 and of 1 (the fake plug-in multiplies by its parameter):
// flat responses at -12.04 and 0 dB, straight transfer lines, no harmonics.
TEST_F(VornhostAnalyze, MeasuresAPlainGainExactly) {
    const std::string dir = path("gain");
    const CommandResult result = run({"analyze", FAKE_PLUGIN, "--out", dir, "--param", "Gain",
                                      "--values-norm", "0.25,1", "--harmonics-at", "0.5"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("'Fake' at 48000 Hz: one signal into its 1 input, output 1 of 1"),
              std::string::npos)
        << result.out;
    expectDrawn(dir);

    const double quarterDb = 20.0 * std::log10(0.25);
    const std::vector<Block> response = readBlocks(dir + "/response.dat");
    ASSERT_EQ(response.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        ASSERT_FALSE(response[s].empty());
        EXPECT_NEAR(response[s].front().first, 20.0, 1e-9);
        EXPECT_NEAR(response[s].back().first, 20000.0, 1e-6);
        for (const auto& [hz, db] : response[s])
            EXPECT_NEAR(db, s == 0 ? quarterDb : 0.0, 1e-3) << hz << " Hz";
    }

    // The two settings, then the unity line.
    const std::vector<Block> transfer = readBlocks(dir + "/transfer.dat");
    ASSERT_EQ(transfer.size(), 3u);
    // 47 points from -40 to 6 fit steps of 1 dB with both ends included: 46 + 1.
    ASSERT_EQ(transfer[0].size(), 47u);
    EXPECT_EQ(transfer[0].front().first, -40.0);
    EXPECT_EQ(transfer[0].back().first, 6.0);
    for (size_t s = 0; s < 2; ++s) {
        for (const auto& [in, out] : transfer[s])
            EXPECT_NEAR(out, in + (s == 0 ? quarterDb : 0.0), 1e-3) << in;
    }

    // At the --harmonics-at setting: the -3 dBFS sine 6 dB down, and nothing else.
    const std::vector<Block> harmonics = readBlocks(dir + "/harmonics.dat");
    ASSERT_EQ(harmonics.size(), 2u);
    // Twenty-four times 999.756 Hz is about 23994 Hz, just under half the 48000 Hz rate; a
    // twenty-fifth harmonic would lie above it.
    ASSERT_EQ(harmonics[1].size(), 24u);  // every harmonic below 24 kHz
    EXPECT_NEAR(harmonics[1][0].first, 999.755859375, 1e-3);
    EXPECT_NEAR(harmonics[1][0].second, -3.0 + 20.0 * std::log10(0.5), 1e-3);
    for (size_t h = 1; h < harmonics[1].size(); ++h)
        EXPECT_LT(harmonics[1][h].second, -120.0) << "H" << h + 1;
    EXPECT_NE(readText(dir + "/harmonics.gp").find("THD"), std::string::npos);
}

// Vorn Out at 0 and 100 %: the bit-exact bypass, the two boosts and the
// low-pass, the clipper's ceiling and harmonics, and the response and
// transfer measurements agreeing at 1 kHz.
TEST_F(VornhostAnalyze, DrawsVornOutAsBuilt) {
    const std::string dir = path("vorn");
    const CommandResult result =
        run({"analyze", VORNOUT_PLUGIN, "--out", dir, "--param", "Vorn", "--values", "0,100"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("Vorn 100 %"), std::string::npos) << result.out;
    expectDrawn(dir);

    const std::vector<Block> response = readBlocks(dir + "/response.dat");
    ASSERT_EQ(response.size(), 2u);
    for (const auto& [hz, db] : response[0]) EXPECT_NEAR(db, 0.0, 1e-3) << hz << " Hz";
    const Block& full = response[1];
    EXPECT_NEAR(peakBetween(full, 20.0, 1000.0), 110.0, 10.0);
    EXPECT_NEAR(peakBetween(full, 1000.0, 10000.0), 2800.0, 300.0);
    EXPECT_GT(at(full, 110.0), at(full, 1000.0) + 1.5);
    EXPECT_LT(at(full, 20000.0), at(full, 1000.0) - 6.0);

    const std::vector<Block> transfer = readBlocks(dir + "/transfer.dat");
    ASSERT_EQ(transfer.size(), 3u);
    for (const auto& [in, out] : transfer[0]) EXPECT_NEAR(out, in, 1e-3) << in;
    // At -40 dB in, output minus input is the gain for quiet signals, which the response at 1 kHz
    // must also show. An input of -40 that came out at -38 would be a gain of 2 dB.
    EXPECT_NEAR(at(transfer[1], -40.0) + 40.0, at(full, 1000.0), 0.1);
    EXPECT_LT(at(transfer[1], 6.0), 3.0);

    const std::vector<Block> harmonics = readBlocks(dir + "/harmonics.dat");
    ASSERT_EQ(harmonics.size(), 2u);
    const double fundamental = harmonics[1][0].second;
    EXPECT_GT(harmonics[1][1].second - fundamental, -50.0);  // the even-harmonic term
    EXPECT_GT(harmonics[1][2].second - fundamental, -40.0);  // the clipper
}

TEST_F(VornhostAnalyze, WithoutGnuplotKeepsTheDataAndSaysWhatToInstall) {
    const std::string dir = path("plain");
    const std::string empty = path("empty-path");
    std::filesystem::create_directory(empty);
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    // PATH belongs to the whole process, so the old value goes back right after the run, before
    // the checks.
    setenv("PATH", empty.c_str(), 1);
    const CommandResult result = run({"analyze", FAKE_PLUGIN, "--out", dir});
    setenv("PATH", savedPath.c_str(), 1);
    // Status 1 although the measurement succeeded: the data and the gnuplot scripts are written
    // before drawing is tried, so they survive.
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("gnuplot is not installed (Debian package gnuplot-nox)"), std::string::npos)
        << result.err;
    for (const char* name : {"response", "transfer", "harmonics"}) {
        EXPECT_TRUE(exists(dir + "/" + name + ".dat")) << name;
        EXPECT_TRUE(exists(dir + "/" + name + ".gp")) << name;
        EXPECT_FALSE(exists(dir + "/" + name + ".png")) << name;
    }
}

TEST_F(VornhostAnalyze, RefusesBadRequestsAndLeavesNoFiles) {
    const std::string dir = path("out");
    const std::string plugin = VORNOUT_PLUGIN;
    const struct {
        std::vector<std::string> args;
        int code;
        std::string fragment;
    } cases[] = {
        {{"analyze", plugin}, 2, "analyze needs --out DIR"},
        {{"analyze", plugin, "--out", dir, "--values", "0,50"}, 2, "--values and --values-norm need --param"},
        {{"analyze", plugin, "--out", dir, "--param", "Vorn"}, 2, "--param needs --values or --values-norm"},
        {{"analyze", plugin, "--out", dir, "--param", "Vorn", "--values", "0", "--values-norm", "0"},
         2,
         "not both"},
        {{"analyze", plugin, "--out", dir, "--param", "Vorn", "--values", "0,,100"},
         2,
         "separated by commas"},
        {{"analyze", plugin, "--out", dir, "--param", "Vorn", "--values-norm", "0,2"},
         2,
         "takes a number from 0 to 1, not '2'"},
        {{"analyze", plugin, "--out", dir, "--harmonics-at", "50"}, 2, "--harmonics-at needs --param"},
        {{"analyze", plugin, "--out", dir, "--param", "Drive", "--values", "1"},
         5,
         "'Vorn Out' has no parameter called 'Drive'; it has Volume, Vorn"},
        {{"analyze", plugin, "--out", dir, "--param", "Vorn", "--values", "lots"},
         5,
         "rejected the value 'lots' for parameter 'Vorn' (some plug-ins take no values as text: "
         "--values-norm "
         "sets a value from 0 to 1)"},
        {{"analyze", path("missing.so"), "--out", dir}, 3, "does not exist"},
    };
    // The cases share one directory that must not come into being; a case that created it would
    // also fail the cases after it.
    for (const auto& c : cases) {
        const CommandResult result = run(c.args);
        EXPECT_EQ(result.code, c.code) << c.fragment << "\n" << result.err;
        EXPECT_NE(result.err.find(c.fragment), std::string::npos) << result.err;
        EXPECT_FALSE(exists(dir)) << c.fragment;
    }

    // A earlier analysis stays unless --force.
    std::filesystem::create_directory(dir);
    writeText("out/transfer.png", "earlier");
    const CommandResult kept = run({"analyze", FAKE_PLUGIN, "--out", dir});
    EXPECT_EQ(kept.code, 3);
    EXPECT_NE(kept.err.find("transfer.png' exists; add --force"), std::string::npos) << kept.err;
    EXPECT_EQ(readText(dir + "/transfer.png"), "earlier");
}

// Texts from a plug-in reach gnuplot only inside single quotes, where it
// substitutes nothing: no command runs, and the text is drawn as it stands.
TEST_F(VornhostAnalyze, PluginTextsCannotCommandGnuplot) {
    // gnuplot writes a quote inside a single-quoted string as two quotes; line breaks and tabs
    // become spaces, so a text cannot end its line.
    EXPECT_EQ(vornhost::gnuplotString("it's"), "'it''s'");
    EXPECT_EQ(vornhost::gnuplotString("a\nb\tc"), "'a b c'");

    const std::string marker = path("ran");
    vornhost::Chart chart;
    chart.name = "quoted";
    // The title tries to close its quote and run a command, the x label uses backticks, and the y
    // label the @ and $ forms of substitution. If either touch command ran, the marker file would
    // appear.
    chart.title = "x' ; system('touch " + marker + "') ; '";
    chart.x = {"`touch " + marker + "`", 0.0, 1.0, false, {}};
    chart.y = {"@title $y", 0.0, 1.0, false, {}};
    chart.series.push_back({"<&> 'q'", vornhost::SeriesStyle::Line, {0.0, 1.0}, {0.0, 1.0}});
    vornhost::writeChart(chart, dir_);
    vornhost::drawChart(chart.name, dir_);
    EXPECT_FALSE(exists(marker));
    const std::string svg = readText(path("quoted.svg"));
    // SVG needs the less-than sign and the ampersand escaped as entities, while the greater-than
    // sign and the quotes may stand, so finding this shows that the series title was drawn
    // literally.
    EXPECT_NE(svg.find("&lt;&amp;> 'q'"), std::string::npos);
    EXPECT_NE(svg.find("`touch "), std::string::npos);
}

TEST(Fft, MatchesTheDirectTransform) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (size_t n : {1u, 2u, 8u, 256u}) {
        std::vector<std::complex<double>> data(n);
        for (auto& x : data) x = {uniform(random), uniform(random)};
        std::vector<std::complex<double>> transformed = data;
        vornhost::fft(transformed);
        for (size_t k = 0; k < n; ++k) {
            std::complex<double> sum = 0.0;
            // Taking k * i modulo n first leaves the value unchanged, as the exponential repeats
            // after n steps, and keeps the angle below a full turn, where rounding is smaller. For
            // n = 8, k = 3, i = 5 the angle uses 7 instead of 15.
            for (size_t i = 0; i < n; ++i)
                sum += data[i] * std::polar(1.0, -2.0 * M_PI * double(k * i % n) / n);
            EXPECT_LT(std::abs(transformed[k] - sum), 1e-9) << "N " << n << " bin " << k;
        }
    }
    // 12 is even but no power of two, so a check for odd lengths alone would not catch it.
    std::vector<std::complex<double>> odd(12);
    EXPECT_THROW(vornhost::fft(odd), std::invalid_argument);
}

TEST(Fft, AmplitudesOfWholePeriodSines) {
    const size_t n = 1024;
    std::vector<float> block(n);
    // 5 and 40 whole periods fit the 1024 samples, so each sine falls into a single bin and
    // nothing leaks into its neighbours.
    for (size_t i = 0; i < n; ++i)
        block[i] = static_cast<float>(0.1 + 0.5 * std::sin(2.0 * M_PI * 5.0 * i / n) +
                                      0.25 * std::cos(2.0 * M_PI * 40.0 * i / n));
    const std::vector<double> amplitudes = vornhost::amplitudeSpectrum(block);
    ASSERT_EQ(amplitudes.size(), n / 2 + 1);
    for (size_t k = 0; k < amplitudes.size(); ++k) {
        // Bins hold peak amplitudes whatever the phase: the constant 0.1 in bin 0, 0.5 for the
        // sine and 0.25 for the cosine.
        const double expected = k == 0 ? 0.1 : k == 5 ? 0.5 : k == 40 ? 0.25 : 0.0;
        EXPECT_NEAR(amplitudes[k], expected, 1e-6) << "bin " << k;
    }
}

}  // namespace
