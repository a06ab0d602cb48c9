// The plug-in's chain against the plain reference form, sample by sample, with
// the host moving the parameters and the blocks changing size on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EffectHarness.h"
#include "ReferenceChain.h"

namespace vornout {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The vector chain and the plain one round differently, and the 110 Hz peak
// amplifies that: at most 1.73e-6 of full scale (or of the sample, where
// louder) on x86_64 (AVX and SSE2), aarch64 and armhf alike. About three times
// that is allowed.
constexpr double kTolerance = 5e-6;

std::vector<float> logSweep(size_t n, double fs, float level) {
    std::vector<float> v(n);
    const double f0 = 20, f1 = 0.45 * fs, k = std::log(f1 / f0);
    const double seconds = static_cast<double>(n) / fs;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        const double phase = 2 * kPi * f0 * seconds / k * (std::exp(t / seconds * k) - 1);
        v[i] = static_cast<float>(level * std::sin(phase));
    }
    return v;
}

// A heavily clipped bass note with a DC offset, then hard square-wave bursts.
std::vector<float> loud(size_t n, double fs) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / fs;
        v[i] = i < n / 2 ? static_cast<float>(0.3 + 2.5 * std::sin(2 * kPi * 55 * t))
                         : (static_cast<int>(t * 180) % 2 == 0 ? 1.8f : -1.8f);
    }
    return v;
}

struct Signal {
    const char* name;
    std::function<std::vector<float>(size_t, double, uint32_t)> make;
};

const Signal kSignals[] = {
    {"full-scale noise", [](size_t n, double, uint32_t seed) { return noise(n, 1.0f, seed); }},
    {"quiet noise", [](size_t n, double, uint32_t seed) { return noise(n, 0.05f, seed); }},
    {"sweep", [](size_t n, double fs, uint32_t seed) { return logSweep(n, fs, seed % 2 ? 0.9f : 0.4f); }},
    {"loud", [](size_t n, double fs, uint32_t) { return loud(n, fs); }},
};

// Both channels through the plug-in and through two plain chains, in blocks of
// random sizes, with the host moving the parameters between them; every
// sample within the tolerance, relative to full scale or to the sample where
// it is louder. worst: the largest difference.
void compareWithReference(double fs, const std::vector<float>& inL, const std::vector<float>& inR,
                          double& worst) {
    const size_t length = inL.size();
    std::vector<float> outL(length), outR(length), refL(length), refR(length);

    auto fx = makePrepared(fs);
    ReferenceChain left(fs, fx->getParameterPlain(VornOut::kVolume), fx->getParameterPlain(VornOut::kVorn));
    ReferenceChain right = left;

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> blockSize(1, 700);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    size_t pos = 0;
    for (int block = 0; pos < length; ++block) {
        // The host moves parameters between blocks; now and then a program change.
        if (block % 5 == 0) fx->setParameterNormalized(VornOut::kVorn, unit(rng));
        if (block % 7 == 0) fx->setParameterNormalized(VornOut::kVolume, unit(rng));
        if (block % 23 == 22) {
            fx->setProgram(block % 5);
            takePendingReset(*fx);
            const float v = fx->getParameterPlain(VornOut::kVolume),
                        a = fx->getParameterPlain(VornOut::kVorn);
            left.reset(v, a);
            right.reset(v, a);
        }
        const int n = static_cast<int>(std::min<size_t>(blockSize(rng), length - pos));
        runStereo(*fx, &inL[pos], &inR[pos], &outL[pos], &outR[pos], n);
        // The reference gets the plain values exactly as the plug-in reads them.
        const float volume = fx->getParameterPlain(VornOut::kVolume);
        const float vorn = fx->getParameterPlain(VornOut::kVorn);
        left.process(&inL[pos], &refL[pos], n, volume, vorn);
        right.process(&inR[pos], &refR[pos], n, volume, vorn);
        pos += static_cast<size_t>(n);
    }

    for (size_t i = 0; i < length; ++i) {
        const double left = std::fabs(double(outL[i]) - refL[i]) / std::max(1.0f, std::fabs(refL[i]));
        const double right = std::fabs(double(outR[i]) - refR[i]) / std::max(1.0f, std::fabs(refR[i]));
        ASSERT_LE(left, kTolerance) << "left, frame " << i << ": " << outL[i] << " against " << refL[i];
        ASSERT_LE(right, kTolerance) << "right, frame " << i << ": " << outR[i] << " against " << refR[i];
        worst = std::max({worst, left, right});
    }
}

}  // namespace

class AgainstReference : public testing::TestWithParam<double> {};

TEST_P(AgainstReference, SampleBySample) {
    const double fs = GetParam();
    for (const Signal& signal : kSignals) {
        SCOPED_TRACE(signal.name);
        const size_t length = static_cast<size_t>(fs * 0.75);
        double worst = 0;
        ASSERT_NO_FATAL_FAILURE(
            compareWithReference(fs, signal.make(length, fs, 1), signal.make(length, fs, 2), worst));
        RecordProperty(signal.name, testing::PrintToString(worst));
        std::printf("%s at %.0f Hz: largest difference %.3g\n", signal.name, fs, worst);
    }
}

// NaNs and infinities scattered over both channels, now and then in both at
// once: each leaves as silence, and the hit channel starts again as the plain
// chain does, whose filters restart once a batch where they hold one.
TEST_P(AgainstReference, NonFiniteInputs) {
    const double fs = GetParam();
    const float kBad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
    for (const Signal& signal : kSignals) {
        SCOPED_TRACE(signal.name);
        const size_t length = static_cast<size_t>(fs * 0.25);
        std::vector<float> in[2] = {signal.make(length, fs, 3), signal.make(length, fs, 4)};
        std::mt19937 rng(11);
        std::uniform_int_distribution<size_t> gap(1, 400);
        std::uniform_int_distribution<int> kind(0, 2), where(0, 2);  // left, right, both
        for (size_t i = gap(rng); i < length; i += gap(rng)) {
            const float bad = kBad[kind(rng)];
            const int channels = where(rng);
            if (channels != 1) in[0][i] = bad;
            if (channels != 0) in[1][i] = bad;
        }
        double worst = 0;
        ASSERT_NO_FATAL_FAILURE(compareWithReference(fs, in[0], in[1], worst));
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, AgainstReference, testing::Values(44100.0, 48000.0, 96000.0, 8000.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return "Rate" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace vornout
