// vornhost analyze: measures an effect from outside and draws what it does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "FileChecks.h"
#include "ToolError.h"
#include "analysis/EffectProbe.h"
#include "analysis/GnuplotChart.h"
#include "analysis/Measurements.h"

namespace vornhost {

namespace {

// A response plot spans at least this much, and at most this much below its top.
constexpr double kResponseMinSpanDb = 12.0;
// Caps how deep the response plot goes, so one deep notch cannot squash the rest of the curve.
constexpr double kResponseMaxSpanDb = 60.0;
// Caps the transfer plot in the same way, for outputs that fall to near silence at low input
// levels.
constexpr double kTransferMaxSpanDb = 100.0;
// Not a cap but the exact height of the spectrum plot, whatever its lowest level is.
constexpr double kSpectrumSpanDb = 160.0;
// Harmonics listed in the summary; the plot shows all of them.
constexpr size_t kListedHarmonics = 5;

// One setting's two curves, with the text that names it in the legends and tables. The chart
// builders take the minimum and maximum of each curve, so no curve may be empty.
struct Measured {
    std::string setting;
    ResponseCurve response;
    TransferCurve transfer;
};

// Rounds towards minus infinity, also below zero: -13.2 in steps of 3 gives -15, where a cast to
// an integer would have led to -12.
double floorTo(double value, double step) {
    return std::floor(value / step) * step;
}
// The counterpart for the top of an axis: 4.2 in steps of 3 gives 6, and a multiple of the step
// stays as it is.
double ceilTo(double value, double step) {
    return std::ceil(value / step) * step;
}

// The gain at `hz`, between the two nearest points on a logarithmic axis.
double gainAt(const ResponseCurve& curve, double hz) {
    // The binary search needs the curve's frequencies in ascending order.
    const auto above = std::lower_bound(curve.hz.begin(), curve.hz.end(), hz);
    // Outside the measured range the end value holds. These two returns also guarantee that both i
    // - 1 and i are valid below.
    if (above == curve.hz.begin()) return curve.db.front();
    if (above == curve.hz.end()) return curve.db.back();
    const size_t i = static_cast<size_t>(above - curve.hz.begin());
    // The share of the way in octaves, not in hertz: 200 Hz between points at 100 and 400 gives
    // log 2 / log 4 = 0.5, so the mean of the two gains. An exact hit gives 1 and so the point
    // itself. Both frequencies must be above zero.
    const double t = std::log(hz / curve.hz[i - 1]) / std::log(curve.hz[i] / curve.hz[i - 1]);
    return curve.db[i - 1] + t * (curve.db[i] - curve.db[i - 1]);
}

// To the two decimals printed, without a "-0.00" for a hair below zero.
double rounded(double db) {
    // For -0.004 the rounding yields -0.0, and adding +0.0 turns that into +0.0, so "%+.2f" prints
    // "+0.00".
    return std::round(db * 100.0) / 100.0 + 0.0;
}

// Short axis labels: 50 becomes "50", 2000 becomes "2k" and 1500 would become "1.5k".
std::string hzText(double hz) {
    char text[32];
    if (hz >= 1000.0) {
        std::snprintf(text, sizeof text, "%gk", hz / 1000.0);
    } else {
        std::snprintf(text, sizeof text, "%g", hz);
    }
    return text;
}

// Pairs each label with its position, in the order given.
std::vector<std::pair<std::string, double>> tics(const std::vector<double>& values) {
    std::vector<std::pair<std::string, double>> list;
    for (double value : values) list.emplace_back(hzText(value), value);
    return list;
}

// Puts one line per setting into a single chart and fits the gain axis around all of them. The
// extremes come from the whole curves, including points outside the 20 Hz to 20 kHz shown.
Chart responseChart(const std::string& plugin, const std::vector<Measured>& measured) {
    Chart chart;
    chart.name = "response";
    chart.title = "Small-signal response of " + plugin + " (-40 dBFS impulse)";
    chart.x = {"frequency (Hz)", 20.0, 20000.0, true,
               tics({20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000})};
    // Starting from the opposite infinities lets the first curve set both limits.
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const Measured& m : measured) {
        chart.series.push_back({m.setting, SeriesStyle::Line, m.response.hz, m.response.db});
        low = std::min(low, *std::min_element(m.response.db.begin(), m.response.db.end()));
        high = std::max(high, *std::max_element(m.response.db.begin(), m.response.db.end()));
    }
    // At least 1 dB of air above, then up to a multiple of 3. Curves between -2.2 and 0.3 dB give
    // a top of 3; the bottom is the lower of -3.2 and 3 - 12 = -9, so -9. With a notch at -90 dB
    // the 60 dB cap wins and the bottom is -57. The top has to be final first, as both span limits
    // count from it.
    high = ceilTo(high + 1.0, 3.0);
    low = std::max(floorTo(std::min(low - 1.0, high - kResponseMinSpanDb), 3.0), high - kResponseMaxSpanDb);
    chart.y = {"gain (dB)", low, high, false, {}};
    return chart;
}

// Draws output level against input level, one line per setting, with a dashed line for an effect
// that changes nothing.
Chart transferChart(const std::string& plugin, const std::vector<Measured>& measured) {
    Chart chart;
    chart.name = "transfer";
    chart.title = "Static transfer of " + plugin + " (1 kHz sine, RMS level after settling)";
    // The first setting's input levels set the axis for all. There is a first one because
    // runAnalyze measures at least one setting; the levels must ascend for front and back to be
    // the limits.
    const std::vector<double>& input = measured.front().transfer.inputDb;
    chart.x = {"input level (dBFS)", input.front(), input.back(), false, {}};
    chart.keyPosition = "top left";
    // Starting from the input range keeps the top of the unity line in view even when every output
    // is quieter.
    double low = input.front(), high = input.back();
    for (const Measured& m : measured) {
        chart.series.push_back({m.setting, SeriesStyle::Line, m.transfer.inputDb, m.transfer.outputDb});
        low = std::min(low, *std::min_element(m.transfer.outputDb.begin(), m.transfer.outputDb.end()));
        high = std::max(high, *std::max_element(m.transfer.outputDb.begin(), m.transfer.outputDb.end()));
    }
    // Two points suffice, as output equals input all along this line.
    chart.series.push_back(
        {"unity", SeriesStyle::Dashed, {input.front(), input.back()}, {input.front(), input.back()}});
    // A highest level of 6 dBFS gives a top of 12. If some output is down at -130, the floor would
    // be -132, but the cap of 100 dB lifts it to -88.
    high = ceilTo(high + 1.0, 6.0);
    chart.y = {
        "output level (dBFS)", std::max(floorTo(low - 1.0, 6.0), high - kTransferMaxSpanDb), high, false, {}};
    return chart;
}

// Draws the spectrum as a line and marks the harmonics on it as points, for a single setting only.
Chart harmonicsChart(const std::string& plugin, const std::string& setting,
                     const HarmonicSpectrum& spectrum) {
    Chart chart;
    chart.name = "harmonics";
    // Only the setting and the figures go through this buffer, where an overlong setting is cut
    // off. The plug-in's name is joined as a string and stays whole.
    char title[256];
    std::snprintf(title, sizeof title, ", %s: %.0f dBFS %.2f Hz sine, THD %.3g %%", setting.c_str(),
                  spectrum.inputDb, spectrum.fundamentalHz, spectrum.thdPercent);
    chart.title = "Output spectrum of " + plugin + title;
    // The axis ends at half the sample rate, the highest frequency a sampled signal can hold.
    chart.x = {"frequency (Hz)", 0.0, EffectProbe::kSampleRate / 2.0, false,
               tics({0, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000, 22000, 24000})};
    chart.keyPosition = "top right";
    chart.series.push_back({"spectrum", SeriesStyle::Line, spectrum.hz, spectrum.db});
    ChartSeries harmonics{"harmonics", SeriesStyle::Points, {}, {}};
    // Index 0 is the fundamental, so index h is harmonic h + 1: with a 1000 Hz fundamental, h = 2
    // is drawn at 3000 Hz.
    for (size_t h = 0; h < spectrum.harmonicDb.size(); ++h) {
        harmonics.x.push_back(static_cast<double>(h + 1) * spectrum.fundamentalHz);
        harmonics.y.push_back(spectrum.harmonicDb[h]);
    }
    chart.series.push_back(harmonics);
    // A peak of -6.3 dBFS gives a top of 0, and the axis then runs down to -160.
    const double high = ceilTo(*std::max_element(spectrum.db.begin(), spectrum.db.end()) + 1.0, 10.0);
    chart.y = {"level (dBFS)", high - kSpectrumSpanDb, high, false, {}};
    return chart;
}

// Prints the same measurements as tables. The probe is asked only for its label and channel
// counts; nothing is measured here. The spectrum must hold at least the fundamental.
void printSummary(std::ostream& out, const EffectProbe& probe, const std::vector<Measured>& measured,
                  const std::string& harmonicsSetting, const HarmonicSpectrum& spectrum) {
    // The first column is as wide as the longest setting, but never narrower than its heading, so
    // both tables line up.
    size_t width = std::string("setting").size();
    for (const Measured& m : measured) width = std::max(width, m.setting.size());
    const int w = static_cast<int>(width);
    char line[512];
    std::snprintf(line, sizeof line, "%s at %d Hz: one signal into its %d input%s, output 1 of %d measured\n",
                  probe.label().c_str(), EffectProbe::kSampleRate, probe.numInputs(),
                  probe.numInputs() == 1 ? "" : "s", probe.numOutputs());
    out << line;

    const double frequencies[] = {20, 100, 1000, 10000, 20000};
    out << "small-signal gain (dB), from a -40 dBFS impulse:\n";
    std::snprintf(line, sizeof line, "  %-*s", w, "setting");
    out << line;
    for (double hz : frequencies) {
        // Both forms take eight characters, "%4g kHz" as 4 + 4 and "%5g Hz" as 5 + 3, to match the
        // "  %+6.2f" cells below. A change to one needs the others changed too.
        std::snprintf(line, sizeof line, hz >= 1000.0 ? "%4g kHz" : "%5g Hz",
                      hz >= 1000.0 ? hz / 1000.0 : hz);
        out << line;
    }
    out << "   highest\n";
    for (const Measured& m : measured) {
        std::snprintf(line, sizeof line, "  %-*s", w, m.setting.c_str());
        out << line;
        for (double hz : frequencies) {
            std::snprintf(line, sizeof line, "  %+6.2f", rounded(gainAt(m.response, hz)));
            out << line;
        }
        // Searches the measured points themselves, so the peak can lie between the frequencies of
        // the columns. Of equal peaks the first, lowest in frequency, is named.
        const size_t top = static_cast<size_t>(std::max_element(m.response.db.begin(), m.response.db.end()) -
                                               m.response.db.begin());
        std::snprintf(line, sizeof line, "   %+.2f at %.0f Hz\n", rounded(m.response.db[top]),
                      m.response.hz[top]);
        out << line;
    }

    // These levels are looked up by exact comparison and not interpolated, so each of them has to
    // be one of the input levels that measureTransfer uses.
    const int levels[] = {-40, -20, -10, 0, 6};
    out << "static transfer, 1 kHz sine: output level (dBFS) at an input of\n";
    std::snprintf(line, sizeof line, "  %-*s", w, "setting");
    out << line;
    for (int level : levels) {
        // Twelve characters, as wide as the "  %+10.2f" cells in the rows.
        std::snprintf(line, sizeof line, "  %+5d dBFS", level);
        out << line;
    }
    out << "\n";
    for (const Measured& m : measured) {
        std::snprintf(line, sizeof line, "  %-*s", w, m.setting.c_str());
        out << line;
        for (int level : levels) {
            const auto at = std::find(m.transfer.inputDb.begin(), m.transfer.inputDb.end(), level);
            std::snprintf(line, sizeof line, "  %+10.2f",
                          rounded(m.transfer.outputDb[at - m.transfer.inputDb.begin()]));
            out << line;
        }
        out << "\n";
    }

    // The fundamental is given as an absolute level, the harmonics after it relative to it.
    std::snprintf(line, sizeof line, "spectrum of a %.0f dBFS %.2f Hz sine, %s: fundamental %+.2f dBFS",
                  spectrum.inputDb, spectrum.fundamentalHz, harmonicsSetting.c_str(), spectrum.harmonicDb[0]);
    out << line;
    // Starts at 1 to skip the fundamental, so it lists H2 to H6 at most. A fundamental at -6 dBFS
    // with a second harmonic at -66 gives "H2 -60.0 dBc".
    for (size_t h = 1; h < spectrum.harmonicDb.size() && h <= kListedHarmonics; ++h) {
        std::snprintf(line, sizeof line, ", H%zu %.1f dBc", h + 1,
                      spectrum.harmonicDb[h] - spectrum.harmonicDb[0]);
        out << line;
    }
    std::snprintf(line, sizeof line, "; THD %.3g %%\n", spectrum.thdPercent);
    out << line;
}

}  // namespace

// Works in the order check, measure, print, write, draw, so that a bad setting or an occupied
// output file ends the run before the long part. options.param must be set whenever values or
// harmonicsAt are given, as it is dereferenced without a test.
int runAnalyze(const AnalyzeOptions& options, Console& console) {
    // An empty entry means the plug-in as loaded, with no parameter set.
    std::vector<std::optional<ParamSetting>> settings;
    for (const std::string& value : options.values)
        settings.push_back(ParamSetting{*options.param, value, options.normalized, "--values-norm"});
    // Keeps the list from being empty, which back() below and front() in transferChart depend on.
    if (settings.empty()) settings.push_back(std::nullopt);
    // Without a value of its own, the harmonics measurement uses the last setting of the list.
    std::optional<ParamSetting> harmonicsSetting = settings.back();
    if (options.harmonicsAt)
        harmonicsSetting =
            ParamSetting{*options.param, *options.harmonicsAt, options.normalized, "--values-norm"};

    // What the plug-in will refuse, found before anything is written.
    std::vector<std::string> warnings;
    // Constructing a probe is enough to try a setting; these probes are dropped again without
    // measuring.
    for (const std::optional<ParamSetting>& setting : settings) {
        const EffectProbe probe(options.plugin, setting);
        if (!probe.clampNote().empty()) warnings.push_back(probe.clampNote());
    }
    // Only a separate harmonics value needs its own trial. Otherwise it is one of the settings
    // above, and its warning would appear twice.
    if (options.harmonicsAt) {
        const EffectProbe probe(options.plugin, harmonicsSetting);
        if (!probe.clampNote().empty()) warnings.push_back(probe.clampNote());
    }
    std::error_code error;
    // With the error code argument a failure is reported here instead of thrown, so it can become
    // a fileError. A directory that already exists is not an error.
    std::filesystem::create_directories(options.directory, error);
    if (error) throw fileError("cannot create the directory '" + options.directory + "': " + error.message());
    // These must be the names the three chart builders set, or the check would look at other files
    // than those written later.
    for (const char* name : {"response", "transfer", "harmonics"}) {
        for (const std::string& file : chartFiles(name))
            requireFreeOutput(options.directory + "/" + file, "output file", options.force, {options.plugin});
    }
    printWarnings(console.err, warnings);

    // Every measurement from a freshly loaded and switched-on instance.
    std::vector<Measured> measured;
    // The inner block ends the first probe before the second is created, so the two measurements
    // share no state such as tails or envelopes. The setting's text is copied out while its probe
    // still exists.
    for (const std::optional<ParamSetting>& setting : settings) {
        Measured m;
        {
            EffectProbe probe(options.plugin, setting);
            m.setting = probe.settingText();
            m.response = measureResponse(probe);
        }
        EffectProbe probe(options.plugin, setting);
        m.transfer = measureTransfer(probe);
        measured.push_back(std::move(m));
    }
    // This probe lives to the end of the function, because the charts and the summary take their
    // label, setting text and channel counts from it.
    EffectProbe probe(options.plugin, harmonicsSetting);
    const HarmonicSpectrum spectrum = measureHarmonics(probe);

    const std::vector<Chart> charts{responseChart(probe.label(), measured),
                                    transferChart(probe.label(), measured),
                                    harmonicsChart(probe.label(), probe.settingText(), spectrum)};
    printSummary(console.out, probe, measured, probe.settingText(), spectrum);
    // All the data first: without gnuplot, it is what the user gets.
    for (const Chart& chart : charts) writeChart(chart, options.directory);
    for (const Chart& chart : charts) drawChart(chart.name, options.directory);
    console.out << "drew response, transfer and harmonics into '" << options.directory
                << "' (.png and .svg; the data in .dat, the gnuplot scripts in .gp)\n";
    return 0;
}

}  // namespace vornhost
