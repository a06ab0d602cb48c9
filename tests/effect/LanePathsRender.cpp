// Renders a fixed scene through VornOut and writes the output samples, raw,
// to the file named on the command line; prints which lanes the processor
// offers the effect. The armhf build runs it on an emulated processor with
// NEON and on one without, and the two files must be the same to the last
// bit. The scene moves "Vorn" and "Volume" while it plays, in blocks of many
// sizes, in place and not, with a NaN and an infinity in the input, so that
// every stage runs both with settled and with moving parameters; then four
// seconds of silence take the filters' tails down to where subnormals would
// be. Flushed to zero, as the block cycle runs the effect.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#if defined(__arm__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

#include "EffectHarness.h"
#include "framework/FloatModeGuard.h"

using namespace vornout;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
#if defined(__arm__)
    std::printf("%s\n", (getauxval(AT_HWCAP) & HWCAP_NEON) != 0 ? "neon" : "plain");
#else
    std::printf("vector\n");
#endif
    constexpr double kRate = 48000.0;
    constexpr int kFrames = 96000 + 192000;  // two seconds of signal, four of silence
    constexpr int kSignalFrames = 96000;
    std::vector<float> left = noise(kFrames, 1.2f, 1), right = noise(kFrames, 0.05f, 2);
    for (int i = 0; i < kSignalFrames; ++i) left[i] += 0.8f * std::sin(0.01f * i);
    std::fill(left.begin() + kSignalFrames, left.end(), 0.0f);
    std::fill(right.begin() + kSignalFrames, right.end(), 0.0f);
    left[40000] = NAN;
    right[60001] = INFINITY;

    const rux::FloatModeGuard flushToZero;
    auto fx = makePrepared(kRate);
    std::vector<float> outL(kFrames), outR(kFrames);
    constexpr int kBlockSizes[] = {1, 17, 64, 333, 16, 4096, 5, 512, 2};
    int start = 0;
    for (int block = 0; start < kFrames; ++block) {
        const int frames = std::min(kBlockSizes[block % 9], kFrames - start);
        // "Vorn" jumps every few blocks, "Volume" now and then.
        if (block % 3 == 0)
            fx->setParameterNormalized(VornOut::kVorn, static_cast<float>((block * 37) % 101) / 100);
        if (block % 7 == 0)
            fx->setParameterNormalized(VornOut::kVolume, static_cast<float>((block * 13) % 11) / 10);
        if (block % 2 == 0) {
            runStereo(*fx, &left[start], &right[start], &outL[start], &outR[start], frames);
        } else {
            // In place: the outputs hold the input and receive the output.
            std::copy(right.begin() + start, right.begin() + start + frames, outR.begin() + start);
            std::copy(left.begin() + start, left.begin() + start + frames, outL.begin() + start);
            runStereo(*fx, &outL[start], &outR[start], &outL[start], &outR[start], frames);
        }
        start += frames;
    }

    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(outL.data(), sizeof(float), kFrames, file) != kFrames ||
        std::fwrite(outR.data(), sizeof(float), kFrames, file) != kFrames || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
