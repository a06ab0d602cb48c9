// What the tests of the hosts that play through the plug-in live need of audio
// files, beside vornhost: a test signal of two sines, a recording lined up
// with a rendering, and the steady level of each channel.
//
//   path_audio sines OUT SILENCE_SECONDS SECONDS LEFT_HZ RIGHT_HZ DBFS
//       a 48 kHz stereo float file: SILENCE_SECONDS of silence, then for
//       SECONDS a sine of LEFT_HZ on the left and one of RIGHT_HZ on the
//       right, both peaking at DBFS, with 10 ms fades
//   path_audio excerpt IN OUT SECONDS SILENCE_SECONDS
//       IN's first SECONDS, then SILENCE_SECONDS of silence, as float samples
//   path_audio aligned EXPECTED RECORDED MAX_MISSING
//       lines RECORDED up with EXPECTED by the first frame of each above
//       -40 dBFS (what came before, such as the fading tail of an earlier
//       sound, does not count) and compares EXPECTED with RECORDED from there,
//       sample for sample; RECORDED may lack at most MAX_MISSING of
//       EXPECTED's last frames. Exit 0 when identical.
//   path_audio levels EXPECTED RECORDED TOLERANCE_DB
//       each channel's RMS over the steady part of each file (the sounding
//       part, less a quarter second at either end); exit 0 when every channel
//       of RECORDED is within TOLERANCE_DB of EXPECTED's.
// Exit status 1: they differ; 2: bad command line or files of another shape.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ToolError.h"
#include "audio/AudioReader.h"
#include "audio/AudioWriter.h"

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
// Below this a sample is silence to the level measure (-60 dBFS).
constexpr float kSoundingLevel = 0.001f;
// The level that lines a recording up with a file (-40 dBFS).
constexpr float kAlignLevel = 0.01f;

struct Audio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    float at(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

Audio load(const std::string& path) {
    vornhost::AudioReader reader(path);
    Audio audio{reader.sampleRate(), reader.channels(), {}};
    std::vector<float> block(4096 * static_cast<size_t>(audio.channels));
    for (size_t got; (got = reader.read(block.data(), 4096)) > 0;)
        audio.samples.insert(audio.samples.end(), block.begin(), block.begin() + got * audio.channels);
    return audio;
}

bool sameShape(const Audio& a, const Audio& b) {
    if (a.rate == b.rate && a.channels == b.channels) return true;
    std::fprintf(stderr, "path_audio: %d Hz x %d channels against %d Hz x %d channels\n", a.rate, a.channels,
                 b.rate, b.channels);
    return false;
}

// The first frame (from the start) or the last (from the end) where any
// channel is above `level`; frames() when there is none.
size_t firstAbove(const Audio& audio, float level) {
    for (size_t f = 0; f < audio.frames(); ++f)
        for (int c = 0; c < audio.channels; ++c)
            if (std::fabs(audio.at(f, c)) > level) return f;
    return audio.frames();
}
size_t lastAbove(const Audio& audio, float level) {
    for (size_t f = audio.frames(); f-- > 0;)
        for (int c = 0; c < audio.channels; ++c)
            if (std::fabs(audio.at(f, c)) > level) return f;
    return audio.frames();
}

double number(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value))
        throw vornhost::usageError(std::string("not a number: '") + text + "'");
    return value;
}

double duration(const char* text) {
    const double value = number(text);
    if (value < 0.0 || value > 3600.0)
        throw vornhost::usageError(std::string("not a duration: '") + text + "'");
    return value;
}

int sines(const std::string& path, double silence, double seconds, double leftHz, double rightHz,
          double dbfs) {
    const size_t lead = static_cast<size_t>(std::llround(silence * kRate));
    const size_t frames = static_cast<size_t>(std::llround(seconds * kRate));
    const size_t fade = kRate / 100;
    const double peak = std::pow(10.0, dbfs / 20.0);
    const double hz[kChannels] = {leftHz, rightHz};
    std::vector<float> samples((lead + frames) * kChannels, 0.0f);
    for (size_t f = 0; f < frames; ++f) {
        const size_t edge = std::min(f, frames - 1 - f);
        const double ramp = edge < fade ? 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(edge) / fade) : 1.0;
        for (int c = 0; c < kChannels; ++c)
            samples[(lead + f) * kChannels + c] = static_cast<float>(
                peak * ramp * std::sin(2.0 * M_PI * hz[c] * static_cast<double>(f) / kRate));
    }
    vornhost::AudioWriter writer(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, kChannels);
    writer.write(samples.data(), lead + frames);
    writer.commit();
    return 0;
}

int excerpt(const Audio& in, const std::string& path, double seconds, double silence) {
    const size_t frames = std::min(in.frames(), static_cast<size_t>(std::llround(seconds * in.rate)));
    std::vector<float> samples(in.samples.begin(), in.samples.begin() + frames * in.channels);
    samples.resize(samples.size() + static_cast<size_t>(std::llround(silence * in.rate)) * in.channels, 0.0f);
    vornhost::AudioWriter writer(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, in.rate, in.channels);
    writer.write(samples.data(), samples.size() / in.channels);
    writer.commit();
    return 0;
}

// The first channel alone: a mono source, as a guitar's.
int mono(const Audio& in, const std::string& path) {
    std::vector<float> samples(in.frames());
    for (size_t f = 0; f < samples.size(); ++f) samples[f] = in.at(f, 0);
    vornhost::AudioWriter writer(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, in.rate, 1);
    writer.write(samples.data(), samples.size());
    writer.commit();
    return 0;
}

int aligned(const Audio& expected, const Audio& recorded, size_t maxMissing) {
    if (!sameShape(expected, recorded)) return 2;
    const size_t expectedStart = firstAbove(expected, kAlignLevel);
    const size_t recordedStart = firstAbove(recorded, kAlignLevel);
    if (expectedStart == expected.frames() || recordedStart == recorded.frames()) {
        std::printf("nothing above -40 dBFS in %s\n",
                    expectedStart == expected.frames() ? "the expected file" : "the recording");
        return 1;
    }
    if (recordedStart < expectedStart) {
        std::printf("the recording reaches -40 dBFS %zu frames before the expected file starts\n",
                    expectedStart - recordedStart);
        return 1;
    }
    const size_t offset = recordedStart - expectedStart;
    const size_t compared = std::min(expected.frames(), recorded.frames() - offset);
    double largest = 0.0;
    size_t where = 0;
    for (size_t f = 0; f < compared; ++f) {
        for (int c = 0; c < expected.channels; ++c) {
            const double d = std::fabs(static_cast<double>(expected.at(f, c)) - recorded.at(f + offset, c));
            if (d > largest) largest = d, where = f;
        }
    }
    std::printf("recording %zu frames later than the expected file; compared %zu of its %zu frames: ", offset,
                compared, expected.frames());
    if (largest == 0.0) {
        std::printf("identical\n");
    } else {
        std::printf("largest difference %.9g (%.1f dBFS) at frame %zu\n", largest, 20.0 * std::log10(largest),
                    where);
    }
    if (expected.frames() - compared > maxMissing) {
        std::printf("the recording lacks the expected file's last %zu frames (at most %zu may be missing)\n",
                    expected.frames() - compared, maxMissing);
        return 1;
    }
    return largest == 0.0 ? 0 : 1;
}

// Each channel's RMS in dBFS over the steady part; empty when too short.
std::vector<double> steadyLevels(const Audio& audio) {
    const size_t first = firstAbove(audio, kSoundingLevel), last = lastAbove(audio, kSoundingLevel);
    const size_t margin = static_cast<size_t>(audio.rate / 4);
    if (first == audio.frames() || last < first + 4 * margin) return {};
    std::vector<double> levels;
    for (int c = 0; c < audio.channels; ++c) {
        double sum = 0.0;
        for (size_t f = first + margin; f < last - margin; ++f)
            sum += double(audio.at(f, c)) * audio.at(f, c);
        levels.push_back(10.0 * std::log10(sum / static_cast<double>(last - first - 2 * margin) + 1e-30));
    }
    return levels;
}

int levels(const Audio& expected, const Audio& recorded, double toleranceDb) {
    if (!sameShape(expected, recorded)) return 2;
    const std::vector<double> want = steadyLevels(expected), got = steadyLevels(recorded);
    if (want.empty() || got.empty()) {
        std::printf("%s sounds for less than a second\n",
                    want.empty() ? "the expected file" : "the recording");
        return 1;
    }
    bool within = true;
    for (size_t c = 0; c < want.size(); ++c) {
        std::printf("channel %zu: expected %.3f dBFS, recorded %.3f dBFS (%+.3f dB)\n", c + 1, want[c],
                    got[c], got[c] - want[c]);
        within = within && std::fabs(got[c] - want[c]) <= toleranceDb;
    }
    return within ? 0 : 1;
}

int run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "sines" && argc == 8)
        return sines(argv[2], duration(argv[3]), duration(argv[4]), number(argv[5]), number(argv[6]),
                     number(argv[7]));
    if (command == "excerpt" && argc == 6)
        return excerpt(load(argv[2]), argv[3], duration(argv[4]), duration(argv[5]));
    if (command == "mono" && argc == 4) return mono(load(argv[2]), argv[3]);
    if (command == "aligned" && argc == 5) {
        const double maxMissing = number(argv[4]);
        if (maxMissing < 0 || maxMissing > 1e9)
            throw vornhost::usageError("MAX_MISSING is a number of frames");
        return aligned(load(argv[2]), load(argv[3]), static_cast<size_t>(maxMissing));
    }
    if (command == "levels" && argc == 5) return levels(load(argv[2]), load(argv[3]), number(argv[4]));
    std::fprintf(stderr,
                 "usage: path_audio sines OUT SILENCE_SECONDS SECONDS LEFT_HZ RIGHT_HZ DBFS\n"
                 "       path_audio excerpt IN OUT SECONDS SILENCE_SECONDS\n"
                 "       path_audio mono IN OUT\n"
                 "       path_audio aligned EXPECTED RECORDED MAX_MISSING\n"
                 "       path_audio levels EXPECTED RECORDED TOLERANCE_DB\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const vornhost::ToolError& e) {
        std::fprintf(stderr, "path_audio: %s\n", e.what());
        return 2;
    }
}
