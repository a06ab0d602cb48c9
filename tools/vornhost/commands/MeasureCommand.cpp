/*
 * Meters each file from start to end in chunks, collects one row per file and prints the table
 * after the last, since the column widths depend on all rows.
 */
#include <cstdio>
#include <vector>

#include "Commands.h"
#include "audio/AudioReader.h"
#include "audio/LevelMeter.h"

namespace vornhost {

namespace {

constexpr size_t kChunkFrames = 8192;

}  // namespace

int runMeasure(const MeasureOptions& options, Console& console) {
    std::vector<LevelsRow> rows;
    for (const std::string& path : options.files) {
        AudioReader reader(path);
        LevelMeter meter(reader.channels(), reader.sampleRate(), true);
        std::vector<float> chunk(kChunkFrames * reader.channels());
        int64_t frames = 0;
        while (const size_t got = reader.read(chunk.data(), kChunkFrames)) {
            meter.add(chunk.data(), got);
            frames += static_cast<int64_t>(got);
        }
        char shape[96];
        // The length comes from the frames read, not from the header: 66150 frames at 44100 Hz
        // show as 1.50 s.
        std::snprintf(shape, sizeof shape, "%.2f s, %d Hz, %d ch",
                      static_cast<double>(frames) / reader.sampleRate(), reader.sampleRate(),
                      reader.channels());
        rows.push_back({shape, meter.result(), path});
    }
    printLevelsTable(console.out, "length, rate, channels", rows);
    return 0;
}

}  // namespace vornhost
