#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Commands.h"
#include "FileChecks.h"
#include "LoadedPlugin.h"
#include "ProgressBar.h"
#include "ToolError.h"
#include "audio/AudioReader.h"
#include "audio/AudioWriter.h"
#include "audio/OutputFormat.h"
#include "vsthost/OfflineProcessor.h"

namespace vornhost {

namespace {

// VST 2 has no way for a plug-in to refuse a sample rate; these are the rates
// plug-ins are written for, from telephone speech to 8x oversampled studio work.
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 384000;
// Shorter inputs finish before a progress bar would be seen.
constexpr double kProgressMinSeconds = 30.0;

void requireServableInput(const LoadedPlugin& plugin, const AudioReader& input) {
    const vsthost::Instance& instance = plugin.instance();
    const std::string file = "'" + input.path() + "'";
    if (instance.numInputs() < 1 || instance.numOutputs() < 1) {
        throw ToolError(ExitCode::PluginRefused,
                        plugin.label() + " has " + std::to_string(instance.numInputs()) +
                            " audio inputs and " + std::to_string(instance.numOutputs()) +
                            " outputs; it cannot process " + file);
    }
    if (input.channels() != 1 && input.channels() != instance.numInputs()) {
        throw ToolError(ExitCode::PluginRefused, file + " has " + std::to_string(input.channels()) +
                                                     " channels, but " + plugin.label() + " takes " +
                                                     std::to_string(instance.numInputs()) +
                                                     " (or a mono file)");
    }
    if (input.sampleRate() < kMinSampleRate || input.sampleRate() > kMaxSampleRate) {
        throw ToolError(ExitCode::PluginRefused, file + " is at " + std::to_string(input.sampleRate()) +
                                                     " Hz; " + plugin.label() + " can only be run from " +
                                                     std::to_string(kMinSampleRate) + " to " +
                                                     std::to_string(kMaxSampleRate) + " Hz");
    }
}

// Feeds the file through the plug-in block by block, then the tail of
// silence; writes the output and meters both sides into `report`.
void processStream(vsthost::OfflineProcessor& processor, int outChannels, AudioReader& reader,
                   AudioWriter& writer, ProgressBar& bar, RenderReport& report) {
    const int inChannels = reader.channels();
    const int block = processor.blockSize();
    LevelMeter inputMeter(inChannels, reader.sampleRate(), false);
    LevelMeter outputMeter(outChannels, reader.sampleRate(), false);
    std::vector<float> interleavedIn(static_cast<size_t>(block) * inChannels);
    std::vector<float> interleavedOut(static_cast<size_t>(block) * outChannels);
    bool inputDone = false;
    int64_t tailLeft = report.tailFrames;
    while (true) {
        size_t frames = inputDone ? 0 : reader.read(interleavedIn.data(), block);
        inputMeter.add(interleavedIn.data(), frames);
        report.inputFrames += static_cast<int64_t>(frames);
        if (frames < static_cast<size_t>(block)) inputDone = true;
        if (inputDone) {
            const size_t fromTail = static_cast<size_t>(std::min<int64_t>(block - frames, tailLeft));
            std::fill(interleavedIn.begin() + frames * inChannels,
                      interleavedIn.begin() + (frames + fromTail) * inChannels, 0.0f);
            tailLeft -= static_cast<int64_t>(fromTail);
            frames += fromTail;
        }
        if (frames == 0) break;
        processor.process(interleavedIn.data(), inChannels, interleavedOut.data(), frames);
        outputMeter.add(interleavedOut.data(), frames);
        writer.write(interleavedOut.data(), frames);
        bar.update(processor.position());
    }
    report.input = inputMeter.result();
    report.output = outputMeter.result();
}

}  // namespace

RenderReport render(const RenderOptions& options, bool progress) {
    const int format = outputFormatFor(options.output, options.bits);
    const std::vector<std::string> inputs{options.input, options.plugin, options.stateIn.value_or("")};
    requireFreeOutput(options.output, "output file", options.force, inputs);
    if (options.stateOut) requireFreeOutput(*options.stateOut, "state file", options.force, inputs);
    if (options.stateOut && *options.stateOut == options.output)
        throw usageError("--state-out and the output are both '" + options.output + "'");
    std::vector<uint8_t> stateIn;
    if (options.stateIn) stateIn = readWholeFile(*options.stateIn, "state file");

    AudioReader reader(options.input);
    LoadedPlugin plugin(options.plugin);
    vsthost::Instance& instance = plugin.instance();
    requireServableInput(plugin, reader);
    if (options.stateIn) plugin.requireChunks("--state-in");
    if (options.stateOut) plugin.requireChunks("--state-out");

    RenderReport report;
    report.plugin = plugin.label();
    report.sampleRate = reader.sampleRate();
    report.inputChannels = reader.channels();
    report.outputChannels = instance.numOutputs();
    report.tailFrames = std::llround(options.tailSeconds * reader.sampleRate());

    // Set up as hosts do: rate and block size first, then state, program and
    // parameters while the plug-in is still switched off.
    vsthost::OfflineProcessor processor(instance, reader.sampleRate(), options.blockSize);
    if (options.stateIn && !instance.setChunk(stateIn))
        throw ToolError(ExitCode::PluginRefused,
                        plugin.label() + " rejected the state in '" + *options.stateIn + "'");
    if (options.program) instance.setProgram(plugin.findProgram(*options.program));
    for (const ParamSetting& setting : options.params) {
        const int32_t index = plugin.apply(setting);
        report.settings.push_back({instance.parameterName(index), plugin.valueText(index)});
    }

    AudioWriter writer(options.output, format, reader.sampleRate(), report.outputChannels);
    ProgressBar bar(stderr, reader.frames() + report.tailFrames,
                    progress && reader.frames() > kProgressMinSeconds * reader.sampleRate());
    const auto started = std::chrono::steady_clock::now();
    processor.start();
    processStream(processor, report.outputChannels, reader, writer, bar, report);
    processor.stop();
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (options.stateOut) {
        const std::vector<uint8_t> state = instance.getChunk();
        if (state.empty()) throw ToolError(ExitCode::PluginRefused, plugin.label() + " gave no state chunk");
        writeWholeFile(*options.stateOut, "state file", state);
    }
    writer.commit();
    report.clipped = isIntegerFormat(format) && report.output.samplePeak > 1.0;
    return report;
}

int runRender(const RenderOptions& options, Console& console) {
    const RenderReport report = render(options, console.progress);
    printLevelsTable(console.out, "",
                     {{"input", report.input, options.input}, {"output", report.output, options.output}});
    if (report.clipped)
        console.err << "vornhost: warning: the output peaks above full scale and was clipped in '"
                    << options.output << "'; use --bits 32f to keep it\n";
    std::string settings;
    for (const ShownSetting& setting : report.settings)
        settings += ", " + setting.name + " = " + setting.value;
    const double seconds = static_cast<double>(report.inputFrames) / report.sampleRate;
    const double tail = static_cast<double>(report.tailFrames) / report.sampleRate;
    char length[64], rest[256];
    std::snprintf(length, sizeof length, tail > 0 ? "%.2f s + %.2f s tail" : "%.2f s", seconds, tail);
    std::snprintf(rest, sizeof rest, " at %d Hz, %d -> %d channels, block %d, in %.2f s (%.0fx real time)",
                  report.sampleRate, report.inputChannels, report.outputChannels, options.blockSize,
                  report.wallSeconds, (seconds + tail) / std::max(report.wallSeconds, 1e-6));
    console.out << "rendered '" << options.input << "' through " << report.plugin << settings << " to '"
                << options.output << "': " << length << rest << "\n";
    return 0;
}

}  // namespace vornhost
