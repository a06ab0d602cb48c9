// Small-signal response of the whole chain, measured from its impulse
// response, against the cookbook filters in double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

#include "EffectHarness.h"
#include "effect/FilterDesign.h"

namespace vornout {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLowPassQ = 1.414 / 2;  // the low-pass magnitude at its corner

double magnitudeDb(Complex h) {
    return 20.0 * std::log10(std::abs(h));
}

// Second-order section b0 + b1 z^-1 + b2 z^-2 over a0 + a1 z^-1 + a2 z^-2 at w.
Complex section(const double (&b)[3], const double (&a)[3], double w) {
    const Complex z1 = std::polar(1.0, -w), z2 = z1 * z1;
    return (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2);
}

Complex designed(const Biquad& f, double w) {
    return section({f.b0, f.b1, f.b2}, {1.0, f.a1, f.a2}, w);
}

Complex cookbookPeaking(double fs, double f0, double q, double gainDb, double w) {
    const double w0 = 2 * kPi * std::min(f0, 0.49 * fs) / fs;
    const double A = std::pow(10.0, gainDb / 40), alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
    return section({1 + alpha * A, -2 * c, 1 - alpha * A}, {1 + alpha / A, -2 * c, 1 - alpha / A}, w);
}

// The low-pass corner: 22 kHz falling by 4 kHz per unit of amount, never
// above 0.45 x the sample rate.
double cornerHz(double fs, double a) {
    return std::min(0.45 * fs, 22000.0 - 4000.0 * a);
}

Complex cookbookLowPass(double fs, double corner, double w) {
    const double w0 = 2 * kPi * corner / fs, alpha = std::sin(w0) / 1.414, c = std::cos(w0);
    return section({(1 - c) / 2, 1 - c, (1 - c) / 2}, {1 + alpha, -2 * c, 1 - alpha}, w);
}

// One-pole high-pass at 8 Hz: x minus its one-pole low-pass.
Complex dcBlocker(double fs, double w) {
    const double k = 1 - std::exp(-2 * kPi * 8 / fs);
    const Complex z1 = std::polar(1.0, -w);
    return (1 - k) * (1.0 - z1) / (1.0 - (1 - k) * z1);
}

// The linearised chain: below the clipper's knee the drive cancels.
Complex expectedChain(double fs, double a, double gain, double hz) {
    const double w = 2 * kPi * hz / fs;
    const Complex filtered = cookbookPeaking(fs, 110, 0.8, 3 * a, w) *
                             cookbookPeaking(fs, 2800, 0.9, 1.5 * a, w) * dcBlocker(fs, w) *
                             cookbookLowPass(fs, cornerHz(fs, a), w);
    const double wet = std::min(10 * a, 1.0), makeup = 1 + 0.12 * a;
    return gain * ((1 - wet) + wet * makeup * ((1 - 0.3 * a) * filtered + 0.3 * a));
}

// One bin of the discrete-time Fourier transform; the phasor turns by
// multiplication, which drifts far less than the tolerances below.
Complex dft(const std::vector<float>& h, double w) {
    const Complex turn = std::polar(1.0, -w);
    Complex sum = 0, phasor = 1;
    for (float x : h) {
        sum += static_cast<double>(x) * phasor;
        phasor *= turn;
    }
    return sum;
}

}  // namespace

struct ResponseCase {
    double fs;
    float vornPercent;
};

std::ostream& operator<<(std::ostream& os, const ResponseCase& c) {
    return os << c.fs << " Hz, " << c.vornPercent << " %";
}

class ChainResponse : public testing::TestWithParam<ResponseCase> {};

TEST_P(ChainResponse, ImpulseResponseMatchesTheCookbookFilters) {
    const auto [fs, vorn] = GetParam();
    auto fx = makePrepared(fs);
    fx->setParameterPlain(VornOut::kVorn, vorn);
    fx->reset();  // the amount holds still from the first sample

    // Small enough that the clipper and the even term stay out of it; long
    // enough for the DC blocker's tail to die away.
    const float impulse = 1e-4f;
    const int length = 1 << 16;
    std::vector<float> in(length, 0.0f), outL(length), outR(length);
    in[0] = impulse;
    for (int pos = 0; pos < length; pos += 4096) {
        runStereo(*fx, &in[pos], &in[pos], &outL[pos], &outR[pos], 4096);
    }
    EXPECT_EQ(outL, outR);
    for (float& y : outL) y /= impulse;

    const double a = vorn * 0.01f;
    const double gain = fx->chainParams.smoothers[vornout::kVolume].value;
    const double nyquistSafe = 0.47 * fs;
    for (double hz : {0.0, 4.0, 8.0, 16.0, 50.0, 110.0, 300.0, 1000.0, 2800.0, 3900.0, 6000.0, 10000.0,
                      cornerHz(fs, a) * 0.8, cornerHz(fs, a)}) {
        if (hz > nyquistSafe) continue;
        const double w = 2 * kPi * hz / fs;
        const Complex expected = expectedChain(fs, a, gain, hz);
        const Complex measured = dft(outL, w);
        // Single-precision coefficients of the 110 Hz peak move its low end by
        // about 0.01 dB at 96 kHz, where cos w0 lies within 1e-5 of 1.
        EXPECT_NEAR(magnitudeDb(measured), magnitudeDb(expected), 0.03) << hz << " Hz";
        EXPECT_LT(std::abs(measured - expected), 4e-3 * std::abs(expected)) << hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndAmounts, ChainResponse,
                         testing::Values(ResponseCase{44100, 0}, ResponseCase{44100, 5},
                                         ResponseCase{44100, 50}, ResponseCase{44100, 100},
                                         ResponseCase{48000, 30}, ResponseCase{48000, 100},
                                         ResponseCase{96000, 70}, ResponseCase{96000, 100},
                                         ResponseCase{8000, 100}, ResponseCase{8000, 20}),
                         [](const testing::TestParamInfo<ResponseCase>& info) {
                             return "Rate" + std::to_string(static_cast<int>(info.param.fs)) + "_Vorn" +
                                    std::to_string(static_cast<int>(info.param.vornPercent));
                         });

// The filters as the chain sets them up, at their defining frequencies.
TEST(ChainFilters, PeaksAndCornerFollowTheAmount) {
    for (double fs : {44100.0, 48000.0, 96000.0, 8000.0}) {
        for (float vorn : {0.0f, 10.0f, 54.0f, 56.0f, 100.0f}) {
            auto fx = makePrepared(fs);
            fx->setParameterPlain(VornOut::kVorn, vorn);
            fx->reset();
            float silence[1] = {0.0f}, out[2][1];
            runStereo(*fx, silence, silence, out[0], out[1], 1);

            const double a = vorn * 0.01f;
            SCOPED_TRACE(testing::Message() << fs << " Hz, amount " << a);
            // +3 dB at 110 Hz and +1.5 dB at 2800 Hz at full amount; at 8 kHz
            // the presence peak keeps its centre, below 0.49 x fs.
            EXPECT_NEAR(magnitudeDb(designed(fx->lowPeak[0], 2 * kPi * 110 / fs)), 3 * a, 1e-3);
            EXPECT_NEAR(magnitudeDb(designed(fx->presencePeak[0], 2 * kPi * 2800 / fs)), 1.5 * a, 1e-3);
            // With 2Q = 1.414 the low-pass is down to Q = 0.707 at its corner and
            // falls monotonically through it.
            const double corner = cornerHz(fs, a);
            EXPECT_NEAR(std::abs(designed(fx->lowPass[0], 2 * kPi * corner / fs)), kLowPassQ, 2e-4);
            EXPECT_GT(std::abs(designed(fx->lowPass[0], 2 * kPi * corner * 0.99 / fs)), kLowPassQ);
            EXPECT_LT(std::abs(designed(fx->lowPass[0], 2 * kPi * corner * 1.01 / fs)), kLowPassQ);
            EXPECT_NEAR(std::abs(designed(fx->lowPass[0], 0.0)), 1.0, 1e-5);
            // Both channels share coefficients.
            EXPECT_EQ(fx->lowPass[1].b0, fx->lowPass[0].b0);
            EXPECT_EQ(fx->lowPeak[1].a2, fx->lowPeak[0].a2);
        }
    }
}

TEST(FilterDesign, CentreAndCornerStayBelowNyquist) {
    // A 2800 Hz centre at 4 kHz moves down to 0.49 x fs; the boost is still the full gain there.
    Biquad peak, lowPass;
    designPeaking(peak, 4000.0f, 2800.0f, 0.9f, 6.0f);
    EXPECT_NEAR(magnitudeDb(designed(peak, 2 * kPi * 0.49)), 6.0, 1e-3);
    designLowPass(lowPass, 8000.0f, 30000.0f);
    EXPECT_NEAR(std::abs(designed(lowPass, 2 * kPi * 0.49)), kLowPassQ, 1e-3);
    EXPECT_EQ(peak.z1, 0.0f);  // designing leaves the state alone
}

}  // namespace vornout
