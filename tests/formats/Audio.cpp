#include "Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace formats {

Stereo testSignal(size_t frames, double sampleRate) {
    constexpr double kTwoPi = 6.283185307179586;
    std::minstd_rand noise(7);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        s.left[i] =
            static_cast<float>(0.6 * std::sin(kTwoPi * 110.0 * t) + 0.3 * std::sin(kTwoPi * 3300.0 * t)) +
            jitter(noise);
        s.right[i] =
            static_cast<float>(0.7 * std::sin(kTwoPi * 220.0 * t) + 0.2 * std::sin(kTwoPi * 330.0 * t)) +
            jitter(noise);
    }
    return s;
}

void activate(Edition& edition, double sampleRate, int32_t maxBlock) {
    edition.plugin().prepare(sampleRate, maxBlock);
    edition.plugin().start();
}

Stereo render(Edition& edition, const Stereo& in, size_t block,
              const std::function<void(size_t)>& beforeBlock, bool inPlace) {
    const size_t frames = in.left.size();
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    std::vector<float> inLeft(block), inRight(block), outLeft(block), outRight(block);
    size_t n = 0;
    for (size_t first = 0; first < frames; first += block, ++n) {
        const size_t count = std::min(block, frames - first);
        if (beforeBlock) beforeBlock(n);
        float* outs[] = {outLeft.data(), outRight.data()};
        float* separate[] = {inLeft.data(), inRight.data()};
        float* const* ins = inPlace ? outs : separate;
        std::memcpy(ins[0], in.left.data() + first, count * sizeof(float));
        std::memcpy(ins[1], in.right.data() + first, count * sizeof(float));
        edition.plugin().process(ins, outs, static_cast<int32_t>(count), static_cast<int64_t>(first));
        std::memcpy(out.left.data() + first, outLeft.data(), count * sizeof(float));
        std::memcpy(out.right.data() + first, outRight.data(), count * sizeof(float));
    }
    return out;
}

bool allFinite(const Stereo& audio) {
    const auto finite = [](const std::vector<float>& x) {
        return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
    };
    return finite(audio.left) && finite(audio.right);
}

Stereo slice(const Stereo& audio, size_t first, size_t end) {
    const auto frames = [&](const std::vector<float>& x) {
        return std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(first),
                                  x.begin() + static_cast<std::ptrdiff_t>(end));
    };
    return {frames(audio.left), frames(audio.right)};
}

}  // namespace formats
