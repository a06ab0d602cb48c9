/*
 * Builds a repeatable stereo signal from sines, a decaying kick and seeded noise, and streams it
 * through a loaded plug-in block by block. The shared inputs are built on first use and kept until
 * exit; a feeder holds only a reference to the one it plays. Constructing a feeder also starts its
 * processor, so blocks can follow at once. Each block lands in the same output buffers, over the
 * one before.
 */
#include "BenchInput.h"

#include <cmath>
#include <random>

namespace bench {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

Stereo loudMix(size_t frames) {
    Stereo mix{std::vector<float>(frames), std::vector<float>(frames)};
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double beat = std::fmod(t, 0.5);
        // The envelope has fallen to exp(-6), about 0.0025, when the next beat restarts it, so
        // hardly any kick is cut off.
        const double kick = 0.6 * std::exp(-12.0 * beat) * std::sin(2 * kPi * 52 * beat);
        const double bass = 0.35 * std::sin(2 * kPi * (std::fmod(t, 2.0) < 1.0 ? 55.0 : 73.4) * t);
        for (int c = 0; c < 2; ++c) {
            const double spread = 0.4 * c;  // the chord a little wider than the bass
            const double chord =
                0.1 * (std::sin(2 * kPi * 220.0 * t + spread) + std::sin(2 * kPi * 277.2 * t + 2 * spread) +
                       std::sin(2 * kPi * 329.6 * t + 3 * spread));
            const double sum = kick + bass + chord + 0.08 * noise(rng);
            (c == 0 ? mix.left : mix.right)[i] = static_cast<float>(std::tanh(1.3 * sum));
        }
    }
    return mix;
}

Stereo quietMix(size_t frames) {
    Stereo mix = loudMix(frames);
    // A factor of about 0.0316, applied after the tanh, so the limited waveform keeps its shape.
    const float scale = static_cast<float>(std::pow(10.0, -30.0 / 20.0));
    for (std::vector<float>* channel : {&mix.left, &mix.right}) {
        for (float& x : *channel) x *= scale;
    }
    return mix;
}

const Stereo& loudInput() {
    static const Stereo input = loudMix(kSignalFrames);
    return input;
}

const Stereo& quietInput() {
    static const Stereo input = quietMix(kSignalFrames);
    return input;
}

BlockFeeder::BlockFeeder(const char* path, const Stereo& input, int blockSize)
    : plugin_(path),
      processor_(plugin_, kSampleRate, blockSize),
      input_(input),
      blockSize_(blockSize),
      outL_(blockSize),
      outR_(blockSize) {
    processor_.start();
}

void BlockFeeder::next() {
    float* inputs[2] = {const_cast<float*>(&input_.left[position_]),
                        const_cast<float*>(&input_.right[position_])};
    float* outputs[2] = {outL_.data(), outR_.data()};
    processor_.process(inputs, outputs, static_cast<size_t>(blockSize_));
    // The wrap comes only between blocks, so a block size that divides kSignalFrames keeps each
    // read inside the input.
    position_ = (position_ + static_cast<size_t>(blockSize_)) % kSignalFrames;
}

void BlockFeeder::run(int frames) {
    // Rounds up: 48000 frames in blocks of 4096 take 12 calls, 49152 frames.
    for (int done = 0; done < frames; done += blockSize_) next();
}

}  // namespace bench
