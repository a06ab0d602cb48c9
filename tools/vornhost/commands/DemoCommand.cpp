/*
 * Writes a generated groove to a file, renders it through a plug-in once per value of one
 * parameter, and prints the levels of the input and each result in one table. All values are tried
 * on a loaded instance and all output paths checked before the first audio file is written. The
 * input file has to be finished before the renders start, since each of them is given its path.
 */
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"
#include "FileChecks.h"
#include "LoadedPlugin.h"
#include "ToolError.h"
#include "audio/AudioWriter.h"
#include "audio/DemoSignal.h"
#include "audio/LevelMeter.h"
#include "audio/OutputFormat.h"

namespace vornhost {

namespace {

// `text` as part of a file name: lower case, with anything but letters, digits,
// '.', '+' and '-' made '_'.
std::string fileNamePart(const std::string& text) {
    // "-12.5 dB" becomes "-12.5_db". The loop uses unsigned char because isalnum and tolower are
    // undefined for negative values, which a plain char can hold for non-ASCII bytes.
    std::string part;
    for (unsigned char c : text) {
        part +=
            std::isalnum(c) || c == '.' || c == '+' || c == '-' ? static_cast<char>(std::tolower(c)) : '_';
    }
    return part;
}

}  // namespace

int runDemo(const DemoOptions& options, Console& console) {
    {
        // What the plug-in will refuse, found before anything is written.
        LoadedPlugin plugin(options.plugin);
        // The values are applied one after another to the same instance, which is gone at the end
        // of this block; the renders get only the path.
        plugin.requireChannels(kDemoChannels, "the demo's stereo groove");
        for (const std::string& value : options.values) plugin.apply({options.param, value, false, ""});
    }
    std::error_code error;
    std::filesystem::create_directories(options.directory, error);
    if (error) throw fileError("cannot create the directory '" + options.directory + "': " + error.message());
    const std::string input = options.directory + "/demo-input.wav";
    std::vector<std::string> outputs;
    for (const std::string& value : options.values)
        outputs.push_back(options.directory + "/" + fileNamePart(options.param) + "-" + fileNamePart(value) +
                          ".wav");
    // The whole set is checked before any of it is written, so one existing file without force
    // stops the run with no partial set left behind.
    requireFreeOutput(input, "output file", options.force, {});
    for (const std::string& output : outputs) requireFreeOutput(output, "output file", options.force, {});

    const std::vector<float> signal = makeDemoSignal();
    // The signal is interleaved, so its length counts samples of both channels.
    const size_t frames = signal.size() / kDemoChannels;
    AudioWriter writer(input, outputFormatFor(input, SampleBits::Float32), kDemoSampleRate, kDemoChannels);
    writer.write(signal.data(), frames);
    writer.commit();
    // Metered from memory rather than from the file just written.
    LevelMeter inputMeter(kDemoChannels, kDemoSampleRate, false);
    inputMeter.add(signal.data(), frames);

    std::vector<LevelsRow> rows{{"input", inputMeter.result(), input}};
    std::string plugin;
    std::vector<std::string> warnings;
    // outputs was built from options.values in order, so one index serves both.
    for (size_t i = 0; i < outputs.size(); ++i) {
        RenderOptions render;
        render.plugin = options.plugin;
        render.input = input;
        render.output = outputs[i];
        render.params.push_back({options.param, options.values[i], false, ""});
        render.force = options.force;
        // The qualified name is needed: the local variable render hides the function of that name.
        const RenderReport report = vornhost::render(render, false);
        plugin = report.plugin;
        warnings.insert(warnings.end(), report.warnings.begin(), report.warnings.end());
        // Each render sets a single parameter, so the last setting reported is the one that names
        // the row.
        const ShownSetting& shown = report.settings.back();
        rows.push_back({trimmed(shown.name) + " " + shown.value, report.output, outputs[i]});
    }
    console.out << "demo: a " << static_cast<double>(frames) / kDemoSampleRate
                << " s groove (drums, bass, chords; " << kDemoSampleRate << " Hz stereo) through " << plugin
                << "\n";
    printLevelsTable(console.out, "setting", rows);
    printWarnings(console.err, warnings);
    return 0;
}

}  // namespace vornhost
