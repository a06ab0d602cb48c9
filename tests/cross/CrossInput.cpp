// Writes the input the cross-architecture renders share: the demo groove
// raised 6 dB, so that its peaks reach full scale and drive the clipper, as a
// 32-bit float WAV file.
#include <cstdio>
#include <exception>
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
