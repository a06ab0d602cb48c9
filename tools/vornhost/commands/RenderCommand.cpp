/*
 * Renders an audio file through a plug-in and reports levels, settings and warnings. Control runs
 * from runRender to render, which checks paths, input and plug-in, sets the plug-in up, streams
 * the audio through processStream, then saves the state and commits the output. A RenderReport
 * travels along: render fills in the tail length, processStream reads it and adds frame counts,
 * clipping and levels, and runRender prints the result. Problems that stop a render are thrown,
 * while those it can live with become warnings in the report.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "Commands.h"
#include "FileChecks.h"
#include "LoadedPlugin.h"
#include "ProgressBar.h"
#include "StateFile.h"
#include "ToolError.h"
#include "audio/AudioReader.h"
#include "audio/AudioWriter.h"
#include "audio/OutputFormat.h"
#include "pluginhost/OfflineProcessor.h"

namespace vornhost {

namespace {

// VST 2 has no way for a plug-in to refuse a sample rate, so vornhost keeps
// to the rates plug-ins are written for, from telephone speech to 8x
// oversampled studio work.
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 384000;
// Shorter inputs finish before a progress bar would be seen.
constexpr double kProgressMinSeconds = 30.0;

void requireRenderableRate(const AudioReader& input) {
    if (input.sampleRate() < kMinSampleRate || input.sampleRate() > kMaxSampleRate) {
        throw fileError("'" + input.path() + "' is at " + std::to_string(input.sampleRate()) +
                        " Hz; vornhost renders from " + std::to_string(kMinSampleRate) + " to " +
                        std::to_string(kMaxSampleRate) + " Hz");
    }
}

// Throws unless `state` came from the plug-in it is about to be loaded into, or `force`.
void requireOrigin(const StateFile& state, const LoadedPlugin& plugin, const std::string& path, bool force,
                   std::vector<std::string>& warnings) {
    // Without an identity there is nothing to compare, so the state is accepted with a warning,
    // whatever `force` says.
    if (!state.identity) {
        warnings.push_back("state file '" + path +
                           "' does not say which plug-in saved it (an older vornhost's); loaded into " +
                           plugin.label() + " as it is");
        return;
    }
    if (*state.identity == plugin.identity() || force) return;
    throw ToolError(ExitCode::PluginRefused,
                    "state file '" + path + "' was saved from " + state.identity->text() + ", not from " +
                        plugin.identity().text() + "; --force-state loads it anyway");
}

// Clips `count` samples to full scale, as an integer file holds them; returns
// how many were beyond it and raises `peak` to the largest magnitude before.
int64_t clipToFullScale(float* samples, size_t count, double& peak) {
    int64_t clipped = 0;
    for (size_t i = 0; i < count; ++i) {
        // A sample of -1.25 raises `peak` to 1.25, becomes -1.0 and counts once; exactly 1.0 stays
        // and is not counted. The caller passes the same `peak` for each block, so it ends as the
        // maximum of the whole render.
        const float magnitude = std::fabs(samples[i]);
        peak = std::max(peak, static_cast<double>(magnitude));
        if (magnitude > 1.0f) {
            samples[i] = std::copysign(1.0f, samples[i]);
            ++clipped;
        }
    }
    return clipped;
}

// Feeds the file through the plug-in block by block, then the tail of
// silence; writes the output and meters both sides into `report`.
void processStream(pluginhost::OfflineProcessor& processor, int outChannels, bool clips, AudioReader& reader,
                   AudioWriter& writer, ProgressBar& bar, RenderReport& report) {
    const int inChannels = reader.channels();
    const int block = processor.blockSize();
    LevelMeter inputMeter(inChannels, reader.sampleRate(), false);
    LevelMeter outputMeter(outChannels, reader.sampleRate(), false);
    std::vector<float> interleavedIn(static_cast<size_t>(block) * inChannels);
    std::vector<float> interleavedOut(static_cast<size_t>(block) * outChannels);
    bool inputDone = false;
    // With blocks of 512, 1000 input frames and a tail of 600, the passes process 512, 488 + 24,
    // 512 and 64 frames, 1600 in all; the fifth finds nothing left and ends the loop.
    int64_t tailLeft = report.tailFrames;
    while (true) {
        size_t frames = inputDone ? 0 : reader.read(interleavedIn.data(), block);
        // Metered before the silence is added, so the tail does not count towards the input
        // levels; the output meter does include it.
        inputMeter.add(interleavedIn.data(), frames);
        report.inputFrames += static_cast<int64_t>(frames);
        // A short read is taken as the end of the input, and the reader is not asked again. An
        // input that fills its last block exactly ends one pass later, with a read of 0 frames.
        if (frames < static_cast<size_t>(block)) inputDone = true;
        if (inputDone) {
            // The tail starts in the same block, right after the last input frame, so the plug-in
            // hears the silence follow without a break.
            const size_t fromTail = static_cast<size_t>(std::min<int64_t>(block - frames, tailLeft));
            // The buffer may still hold samples of an earlier block here, which would otherwise be
            // played again.
            std::fill(interleavedIn.begin() + frames * inChannels,
                      interleavedIn.begin() + (frames + fromTail) * inChannels, 0.0f);
            tailLeft -= static_cast<int64_t>(fromTail);
            frames += fromTail;
        }
        if (frames == 0) break;
        processor.process(interleavedIn.data(), inChannels, interleavedOut.data(), frames);
        // Metered as the file holds it.
        if (clips)
            report.clippedSamples +=
                clipToFullScale(interleavedOut.data(), frames * outChannels, report.unclippedPeak);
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
    // The paths are checked before the audio or the plug-in is opened, so a refused output costs
    // no render.
    requireFreeOutput(options.output, "output file", options.force, inputs);
    if (options.stateOut) requireFreeOutput(*options.stateOut, "state file", options.force, inputs);
    if (options.stateOut && *options.stateOut == options.output)
        throw usageError("--state-out and the output are both '" + options.output + "'");
    std::optional<StateFile> state;
    if (options.stateIn) state = readStateFile(*options.stateIn);

    AudioReader reader(options.input);
    requireRenderableRate(reader);
    LoadedPlugin plugin(options.plugin);
    plugin.requireChannels(reader.channels(), "'" + reader.path() + "'");
    RenderReport report;
    if (state) {
        plugin.requireChunks("--state-in");
        requireOrigin(*state, plugin, *options.stateIn, options.forceState, report.warnings);
    }
    // Asked now rather than at the save, so a plug-in without chunks is turned away before the
    // render instead of after it.
    if (options.stateOut) plugin.requireChunks("--state-out");

    report.plugin = plugin.label();
    report.sampleRate = reader.sampleRate();
    report.inputChannels = reader.channels();
    report.outputChannels = plugin.plugin().numOutputs();
    // Rounded to whole frames: 2.5 s at 48000 Hz gives 120000.
    report.tailFrames = std::llround(options.tailSeconds * reader.sampleRate());

    // Set up as hosts do: rate and block size first, then state, program and
    // parameters while the plug-in is still switched off.
    pluginhost::OfflineProcessor processor(plugin.plugin(), reader.sampleRate(), options.blockSize);
    if (state && !plugin.plugin().loadState(state->chunk))
        throw ToolError(ExitCode::PluginRefused,
                        plugin.label() + " rejected the state in '" + *options.stateIn + "'");
    // Each step can replace values set by the one before. A program change usually brings its own
    // parameter values, so the single settings go last.
    if (options.program) plugin.plugin().setProgram(plugin.findProgram(*options.program));
    for (const ParamSetting& setting : options.params) {
        const AppliedSetting applied = plugin.apply(setting);
        report.settings.push_back(
            {plugin.plugin().parameterName(applied.index), plugin.valueText(applied.index)});
        if (!applied.clampNote.empty()) report.warnings.push_back(applied.clampNote);
    }

    AudioWriter writer(options.output, format, reader.sampleRate(), report.outputChannels);
    // The tail counts in the bar's total but not in the choice to show it: at 48000 Hz the input
    // alone must exceed 1440000 frames.
    ProgressBar bar(stderr, reader.frames() + report.tailFrames,
                    progress && reader.frames() > kProgressMinSeconds * reader.sampleRate());
    // Times the processing with its start and stop, but neither the loading nor the final commit.
    const auto started = std::chrono::steady_clock::now();
    processor.start();
    processStream(processor, report.outputChannels, isIntegerFormat(format), reader, writer, bar, report);
    processor.stop();
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Saved after processing, so the chunk holds the state the render left behind, not the one it
    // began with.
    if (options.stateOut) {
        const std::vector<uint8_t> chunk = plugin.plugin().saveState();
        if (chunk.empty()) throw ToolError(ExitCode::PluginRefused, plugin.label() + " gave no state chunk");
        writeStateFile(*options.stateOut, plugin.identity(), chunk);
    }
    // Comes after the state file: if saving the state throws, the output has not been committed.
    writer.commit();
    // With 480000 frames declared at 48000 Hz and 240000 read, the text gives 10.00 s and 5.00 s.
    // The output is already committed, as this is only a warning.
    if (report.inputFrames < reader.declaredFrames()) {
        char lengths[160];
        std::snprintf(lengths, sizeof lengths, "%lld frames (%.2f s), but only %lld (%.2f s) could be read",
                      static_cast<long long>(reader.declaredFrames()),
                      static_cast<double>(reader.declaredFrames()) / reader.sampleRate(),
                      static_cast<long long>(report.inputFrames),
                      static_cast<double>(report.inputFrames) / reader.sampleRate());
        report.warnings.push_back("'" + options.input + "' is cut short: its header declares " + lengths +
                                  "; rendered what was read");
    }
    // A clipped sample means the peak was above 1.0, so the logarithm is positive: a peak of 1.25
    // gives about 1.94 dB.
    if (report.clippedSamples > 0) {
        const std::string advice =
            containerHoldsFloat(format)
                ? "use --bits 32f to keep them"
                : "this format holds nothing beyond full scale: render to .wav to keep them, or turn it down";
        report.warnings.push_back("the output peaks at " + formatDb(20.0 * std::log10(report.unclippedPeak)) +
                                  " dBFS: " + std::to_string(report.clippedSamples) +
                                  " samples beyond full scale were clipped in '" + options.output + "'; " +
                                  advice);
    }
    return report;
}

int runRender(const RenderOptions& options, Console& console) {
    const RenderReport report = render(options, console.progress);
    printLevelsTable(console.out, "",
                     {{"input", report.input, options.input}, {"output", report.output, options.output}});
    printWarnings(console.err, report.warnings);
    std::string settings;
    for (const ShownSetting& setting : report.settings)
        settings += ", " + setting.name + " = " + setting.value;
    const double seconds = static_cast<double>(report.inputFrames) / report.sampleRate;
    const double tail = static_cast<double>(report.tailFrames) / report.sampleRate;
    char length[64], rest[256];
    // Without a tail the format has a single conversion, and the extra argument is ignored.
    std::snprintf(length, sizeof length, tail > 0 ? "%.2f s + %.2f s tail" : "%.2f s", seconds, tail);
    // 10 s of input and 2 s of tail rendered in 0.5 s give 24x; the lower bound on the time keeps
    // the division finite.
    std::snprintf(rest, sizeof rest, " at %d Hz, %d -> %d channels, block %d, in %.2f s (%.0fx real time)",
                  report.sampleRate, report.inputChannels, report.outputChannels, options.blockSize,
                  report.wallSeconds, (seconds + tail) / std::max(report.wallSeconds, 1e-6));
    console.out << "rendered '" << options.input << "' through " << report.plugin << settings << " to '"
                << options.output << "': " << length << rest << "\n";
    return 0;
}

}  // namespace vornhost
