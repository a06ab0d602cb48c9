// Writes the input the cross-architecture renders share, as a 32-bit float
// WAV file: the demo groove raised 6 dB, so that its peaks reach full scale
// and drive the clipper, then a second of samples just below and just above
// the normal range (subnormal inputs count as zero on every architecture,
// the smallest normal ones do not), then silence for the filters' tails.
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

#include "audio/AudioWriter.h"
#include "audio/DemoSignal.h"
#include "audio/OutputFormat.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.wav\n", argv[0]);
        return 2;
    }
    try {
        std::vector<float> signal = vornhost::makeDemoSignal();
        for (float& sample : signal) sample *= 2.0f;
        constexpr float kSmallest = std::numeric_limits<float>::min();
        const float edge[] = {1.1e-38f,
                              -5e-39f,
                              std::numeric_limits<float>::denorm_min(),
                              -kSmallest,
                              kSmallest * 1.5f,
                              -1e-40f,
                              kSmallest * 4.0f,
                              2e-39f};
        const size_t frames = vornhost::kDemoSampleRate;
        for (size_t i = 0; i < frames * vornhost::kDemoChannels; ++i) signal.push_back(edge[i % 8]);
        signal.resize(signal.size() + frames * vornhost::kDemoChannels, 0.0f);
        vornhost::AudioWriter writer(argv[1],
                                     vornhost::outputFormatFor(argv[1], vornhost::SampleBits::Float32),
                                     vornhost::kDemoSampleRate, vornhost::kDemoChannels);
        writer.write(signal.data(), signal.size() / vornhost::kDemoChannels);
        writer.commit();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
