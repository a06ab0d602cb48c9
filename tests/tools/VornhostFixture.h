// Runs vornhost commands in-process (so the ARM builds run them under qemu like
// any test) in a scratch directory, and reads back what they wrote.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "audio/AudioReader.h"
#include "audio/AudioWriter.h"
#include "audio/OutputFormat.h"
#include "tests/common/SameAudio.h"

struct CommandResult {
    int code;
    std::string out;
    std::string err;
};

// A whole audio file in memory.
struct Audio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved

    // The guard keeps a default Audio, which has 0 channels, from dividing by zero.
    size_t frames() const { return channels ? samples.size() / channels : 0; }
    // In a stereo file, frame 3 of channel 1 is samples[7]. Nothing checks the range, so callers
    // must stay below frames() and channels.
    float at(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

class VornhostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/vornhost-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Only builds the name: the file need not exist, and directories within name are not created.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    static CommandResult run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        vornhost::Console console{out, err, false};
        const int code = vornhost::run(args, console);
        return {code, out.str(), err.str()};
    }

    // Writes a float WAV of sines, one frequency per channel (440 Hz, 550 Hz, ...).
    std::string writeTone(const std::string& name, int channels, int sampleRate, double seconds,
                          double amplitude = 0.25) const {
        const size_t frames = static_cast<size_t>(seconds * sampleRate);
        std::vector<float> samples(frames * channels);
        for (size_t i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                // Channels get different tones, 440, 550 and 660 Hz for three, so that swapped or
                // mixed channels show up in a comparison.
                const double hz = 440.0 + 110.0 * c;
                samples[i * channels + c] =
                    static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / sampleRate));
            }
        }
        return writeAudio(name, sampleRate, channels, samples);
    }

    std::string writeAudio(const std::string& name, int sampleRate, int channels,
                           const std::vector<float>& samples) const {
        const std::string file = path(name);
        // The format follows from the file name; float samples spare the tests the rounding of
        // integer ones.
        vornhost::AudioWriter writer(file, vornhost::outputFormatFor(file, vornhost::SampleBits::Float32),
                                     sampleRate, channels);
        writer.write(samples.data(), samples.size() / channels);
        writer.commit();
        return file;
    }

    std::string writeText(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path(name)) << text;
        return path(name);
    }

    static Audio read(const std::string& file) {
        vornhost::AudioReader reader(file);
        Audio audio{reader.sampleRate(), reader.channels(),
                    std::vector<float>(reader.frames() * reader.channels())};
        // The buffer is sized for the frames the reader announces, then cut to those it delivered.
        // read runs before resize, so it still has the whole buffer to fill.
        audio.samples.resize(reader.read(audio.samples.data(), reader.frames()) * reader.channels());
        return audio;
    }

    // Differing lengths are reported as a failure but do not stop the comparison, which then
    // covers the samples both have. Two empty files give 0.
    static double largestDifference(const Audio& a, const Audio& b) {
        EXPECT_EQ(a.samples.size(), b.samples.size());
        double worst = 0.0;
        // Not std::fmax: GCC 12 for aarch64 fails to compile that reduction
        // (internal compiler error in its vectoriser).
        for (size_t i = 0; i < std::min(a.samples.size(), b.samples.size()); ++i)
            worst = std::max(worst, sameaudio::difference(a.samples[i], b.samples[i]));
        return worst;
    }

    static bool exists(const std::string& file) { return std::filesystem::exists(file); }

    std::string dir_;
};
