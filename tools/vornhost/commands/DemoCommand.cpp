#include <filesystem>
#include <string>
#include <vector>

#include "AudioWriter.h"
#include "Commands.h"
#include "DemoSignal.h"
#include "FileChecks.h"
#include "LevelMeter.h"
#include "OutputFormat.h"
#include "ToolError.h"

namespace vornhost {

namespace {

constexpr int kVornSettings[] = {0, 25, 50, 80, 100};

}  // namespace

int runDemo(const DemoOptions& options, Console& console) {
    std::error_code error;
    std::filesystem::create_directories(options.directory, error);
    if (error) throw fileError("cannot create the directory '" + options.directory + "': " + error.message());
    const std::string input = options.directory + "/demo-input.wav";
    std::vector<std::string> outputs;
    for (int vorn : kVornSettings)
        outputs.push_back(options.directory + "/vorn-" + std::to_string(vorn) + ".wav");
    requireFreeOutput(input, "output file", options.force, {});
    for (const std::string& output : outputs) requireFreeOutput(output, "output file", options.force, {});

    const std::vector<float> signal = makeDemoSignal();
    const size_t frames = signal.size() / kDemoChannels;
    AudioWriter writer(input, outputFormatFor(input, SampleBits::Float32), kDemoSampleRate, kDemoChannels);
    writer.write(signal.data(), frames);
    writer.commit();
    LevelMeter inputMeter(kDemoChannels, kDemoSampleRate, false);
    inputMeter.add(signal.data(), frames);

    std::vector<LevelsRow> rows{{"input", inputMeter.result(), input}};
    std::string plugin;
    for (size_t i = 0; i < outputs.size(); ++i) {
        RenderOptions render;
        render.plugin = options.plugin;
        render.input = input;
        render.output = outputs[i];
        render.params.push_back({"Vorn", std::to_string(kVornSettings[i]), false});
        render.force = options.force;
        const RenderReport report = vornhost::render(render, false);
        plugin = report.plugin;
        rows.push_back({"Vorn " + std::to_string(kVornSettings[i]) + " %", report.output, outputs[i]});
    }
    console.out << "demo: a " << static_cast<double>(frames) / kDemoSampleRate
                << " s groove (drums, bass, chords; " << kDemoSampleRate << " Hz stereo) through " << plugin
                << "\n";
    printLevelsTable(console.out, "setting", rows);
    return 0;
}

}  // namespace vornhost
