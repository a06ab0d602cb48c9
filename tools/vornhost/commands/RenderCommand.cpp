#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "AudioReader.h"
#include "AudioWriter.h"
#include "Commands.h"
#include "FileChecks.h"
#include "LoadedPlugin.h"
#include "OutputFormat.h"
#include "ProgressBar.h"
#include "ToolError.h"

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

// The transport of an offline render: playing from the start at 120 BPM in 4/4.
VstTimeInfo transportAt(int64_t frame, double sampleRate) {
    VstTimeInfo time{};
    time.samplePos = static_cast<double>(frame);
    time.sampleRate = sampleRate;
    time.tempo = 120.0;
    time.ppqPos = time.samplePos / sampleRate * time.tempo / 60.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    return time;
}

// Channel buffers for processReplacing, with the pointer arrays it takes.
class PlanarBuffers {
public:
    PlanarBuffers(int channels, int frames) : samples_(channels, std::vector<float>(frames)) {
        for (auto& channel : samples_) pointers_.push_back(channel.data());
    }
    float** pointers() { return pointers_.data(); }
    std::vector<float>& operator[](size_t channel) { return samples_[channel]; }

private:
    std::vector<std::vector<float>> samples_;
    std::vector<float*> pointers_;
};

// Feeds the file through the plug-in block by block, then the tail of
// silence; writes the output and meters both sides into `report`.
void processStream(vsthost::Instance& instance, AudioReader& reader, AudioWriter& writer, int block,
                   ProgressBar& bar, RenderReport& report) {
    const int inChannels = reader.channels();
    const int outChannels = instance.numOutputs();
    LevelMeter inputMeter(reader.channels(), reader.sampleRate(), false);
    LevelMeter outputMeter(outChannels, reader.sampleRate(), false);
    std::vector<float> interleavedIn(static_cast<size_t>(block) * inChannels);
    std::vector<float> interleavedOut(static_cast<size_t>(block) * outChannels);
    PlanarBuffers planarIn(instance.numInputs(), block);
    PlanarBuffers planarOut(outChannels, block);
    bool inputDone = false;
    int64_t tailLeft = report.tailFrames;
    int64_t done = 0;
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
        // A mono file feeds every input; otherwise channel c feeds input c.
        for (int input = 0; input < instance.numInputs(); ++input) {
            const int source = inChannels == 1 ? 0 : input;
            for (size_t i = 0; i < frames; ++i) planarIn[input][i] = interleavedIn[i * inChannels + source];
        }
        instance.log().timeInfo = transportAt(done, reader.sampleRate());
        instance.process(planarIn.pointers(), planarOut.pointers(), static_cast<int32_t>(frames));
        instance.log().clear();  // one entry per block otherwise, for as long as the file runs
        for (int channel = 0; channel < outChannels; ++channel) {
            for (size_t i = 0; i < frames; ++i)
                interleavedOut[i * outChannels + channel] = planarOut[channel][i];
        }
        outputMeter.add(interleavedOut.data(), frames);
        writer.write(interleavedOut.data(), frames);
        done += static_cast<int64_t>(frames);
        bar.update(done);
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
    instance.setSampleRate(static_cast<float>(reader.sampleRate()));
    instance.setBlockSize(options.blockSize);
    if (options.stateIn && !instance.setChunk(stateIn))
        throw ToolError(ExitCode::PluginRefused,
                        plugin.label() + " rejected the state in '" + *options.stateIn + "'");
    if (options.program) instance.setProgram(plugin.findProgram(*options.program));
    for (const ParamSetting& setting : options.params) {
        const int32_t index = plugin.apply(setting);
        report.settings.push_back(instance.parameterName(index) + " = " + plugin.valueText(index));
    }

    AudioWriter writer(options.output, format, reader.sampleRate(), report.outputChannels);
    ProgressBar bar(stderr, reader.frames() + report.tailFrames,
                    progress && reader.frames() > kProgressMinSeconds * reader.sampleRate());
    const auto started = std::chrono::steady_clock::now();
    instance.resume();
    instance.dispatch(effStartProcess);
    processStream(instance, reader, writer, options.blockSize, bar, report);
    instance.dispatch(effStopProcess);
    instance.suspend();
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
    for (const std::string& setting : report.settings) settings += ", " + setting;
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
