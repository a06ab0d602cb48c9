/*
 * Walks two audio files in step and turns the largest absolute difference between their samples
 * into one report line and an exit code. Samples are paired by their place in the interleaved
 * stream, so channels, rate and length must match before any are read. Only the worst difference,
 * its place and a running frame count are carried from chunk to chunk.
 */
#include <cmath>
#include <cstdio>
#include <vector>

#include "Commands.h"
#include "ToolError.h"
#include "audio/AudioReader.h"
#include "audio/LevelMeter.h"

namespace vornhost {

namespace {

constexpr size_t kChunkFrames = 8192;

}  // namespace

int runCompare(const CompareOptions& options, Console& console) {
    AudioReader first(options.first);
    AudioReader second(options.second);
    if (first.channels() != second.channels() || first.sampleRate() != second.sampleRate() ||
        first.frames() != second.frames()) {
        char shapes[256];
        std::snprintf(shapes, sizeof shapes, "%lld frames x %d channels at %d Hz against %lld x %d at %d Hz",
                      static_cast<long long>(first.frames()), first.channels(), first.sampleRate(),
                      static_cast<long long>(second.frames()), second.channels(), second.sampleRate());
        throw ToolError(ExitCode::Failure,
                        "'" + options.first + "' and '" + options.second + "' differ in shape: " + shapes);
    }
    const int channels = first.channels();
    std::vector<float> a(kChunkFrames * channels), b(kChunkFrames * channels);
    double worst = 0.0;
    int64_t worstFrame = 0, frame = 0;
    int worstChannel = 0;
    // A read of 0 frames ends the loop. The second file is asked for exactly as many frames as the
    // first gave, which keeps both at the same position.
    while (const size_t got = first.read(a.data(), kChunkFrames)) {
        if (second.read(b.data(), got) != got)
            throw ToolError(ExitCode::Failure, "'" + options.second + "' ended early");
        for (size_t i = 0; i < got * channels; ++i) {
            // A NaN on either side, even on both, counts as an infinite
            // difference; the first of the largest is the one shown.
            const double raw = std::fabs(static_cast<double>(a[i]) - b[i]);
            // Infinity minus infinity is NaN too, so equal infinities also count as an infinite
            // difference.
            const double difference = std::isnan(raw) ? HUGE_VAL : raw;
            if (difference > worst) {
                worst = difference;
                // In stereo, i = 5 is frame 2 of the chunk and channel index 1, shown as channel
                // 2.
                worstFrame = frame + static_cast<int64_t>(i / channels);
                worstChannel = static_cast<int>(i % channels);
            }
        }
        frame += static_cast<int64_t>(got);
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "largest difference %.3g (%s dBFS) at %.4f s, channel %d, over %lld frames", worst,
                  formatDb(worst > 0 ? 20.0 * std::log10(worst) : -HUGE_VAL).c_str(),
                  static_cast<double>(worstFrame) / first.sampleRate(), worstChannel + 1,
                  static_cast<long long>(frame));
    console.out << "'" << options.first << "' vs '" << options.second << "': " << line;
    // The limit is inclusive: tolerance 0 still passes files whose samples all compare equal.
    const bool within = worst <= options.tolerance;
    console.out << (within ? ", within " : ", BEYOND ") << "tolerance " << options.tolerance << "\n";
    return within ? 0 : static_cast<int>(ExitCode::Failure);
}

}  // namespace vornhost
