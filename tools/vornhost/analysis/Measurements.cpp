#include "analysis/Measurements.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "analysis/Fft.h"

namespace vornhost {

namespace {

constexpr double kRate = EffectProbe::kSampleRate;
// Long enough for parameter smoothing and the start of a plug-in to die away.
constexpr size_t kSettleFrames = EffectProbe::kSampleRate / 2;
// Levels below this read as this, so that silence has a place on a plot.
constexpr double kFloorDb = -240.0;

constexpr double kImpulseDb = -40.0;
// 1.37 s at 48 kHz: room for the longest decay of an effect's filters, and
// bins 0.73 Hz apart, fine enough at 20 Hz.
constexpr size_t kResponseFrames = 65536;
constexpr double kLowestHz = 20.0;
constexpr double kHighestHz = 20000.0;
constexpr int kPointsPerDecade = 80;

constexpr double kTransferHz = 1000.0;
constexpr int kTransferLowestDb = -40;
constexpr int kTransferHighestDb = 6;
constexpr size_t kTransferMeasureFrames = EffectProbe::kSampleRate / 10;  // 100 periods of 1 kHz

constexpr double kLoudSineDb = -3.0;
constexpr size_t kHarmonicsFrames = 65536;
constexpr size_t kHarmonicsPeriods = 1365;  // 999.76 Hz at 48 kHz
// Bins per plotted point: 2048 points across 0 to 24 kHz.
constexpr size_t kBinsPerPoint = 16;

double toDb(double amplitude) {
    return amplitude > 0.0 ? std::max(20.0 * std::log10(amplitude), kFloorDb) : kFloorDb;
}

double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

// A sine of `amplitude` at `hz`, starting at phase 0.
std::vector<float> sine(double amplitude, double hz, size_t frames) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] =
            static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kRate));
    return samples;
}

}  // namespace

ResponseCurve measureResponse(EffectProbe& probe) {
    probe.process(std::vector<float>(kSettleFrames, 0.0f));
    const double amplitude = fromDb(kImpulseDb);
    std::vector<float> impulse(kResponseFrames, 0.0f);
    impulse[0] = static_cast<float>(amplitude);
    const std::vector<float> output = probe.process(impulse);
    std::vector<std::complex<double>> spectrum(output.begin(), output.end());
    fft(spectrum);

    ResponseCurve curve;
    const int points =
        static_cast<int>(std::lround(std::log10(kHighestHz / kLowestHz) * kPointsPerDecade)) + 1;
    for (int p = 0; p < points; ++p) {
        const double hz = kLowestHz * std::pow(10.0, static_cast<double>(p) / kPointsPerDecade);
        // Between two bins, the gain between theirs.
        const double bin = hz * kResponseFrames / kRate;
        const size_t below = static_cast<size_t>(bin);
        const double fraction = bin - static_cast<double>(below);
        const double gain =
            ((1.0 - fraction) * std::abs(spectrum[below]) + fraction * std::abs(spectrum[below + 1])) /
            amplitude;
        curve.hz.push_back(hz);
        curve.db.push_back(toDb(gain));
    }
    return curve;
}

TransferCurve measureTransfer(EffectProbe& probe) {
    TransferCurve curve;
    // Each step is a whole number of periods, so the level changes at a zero crossing.
    const size_t stepFrames = kSettleFrames + kTransferMeasureFrames;
    for (int level = kTransferLowestDb; level <= kTransferHighestDb; ++level) {
        const std::vector<float> output = probe.process(sine(fromDb(level), kTransferHz, stepFrames));
        double sumOfSquares = 0.0;
        for (size_t i = kSettleFrames; i < stepFrames; ++i) sumOfSquares += double(output[i]) * output[i];
        const double rms = std::sqrt(sumOfSquares / kTransferMeasureFrames);
        curve.inputDb.push_back(level);
        curve.outputDb.push_back(toDb(rms * std::sqrt(2.0)));
    }
    return curve;
}

HarmonicSpectrum measureHarmonics(EffectProbe& probe) {
    HarmonicSpectrum result;
    result.inputDb = kLoudSineDb;
    result.fundamentalHz = kHarmonicsPeriods * kRate / kHarmonicsFrames;
    std::vector<float> output =
        probe.process(sine(fromDb(kLoudSineDb), result.fundamentalHz, kSettleFrames + kHarmonicsFrames));
    output.erase(output.begin(), output.begin() + kSettleFrames);
    const std::vector<double> amplitudes = amplitudeSpectrum(output);

    const double binHz = kRate / kHarmonicsFrames;
    for (size_t first = 0; first + kBinsPerPoint <= amplitudes.size(); first += kBinsPerPoint) {
        const auto highest =
            std::max_element(amplitudes.begin() + first, amplitudes.begin() + first + kBinsPerPoint);
        result.hz.push_back(static_cast<double>(highest - amplitudes.begin()) * binHz);
        result.db.push_back(toDb(*highest));
    }
    double harmonicPower = 0.0;
    for (size_t h = 1; h * kHarmonicsPeriods < kHarmonicsFrames / 2; ++h) {
        const double amplitude = amplitudes[h * kHarmonicsPeriods];
        result.harmonicDb.push_back(toDb(amplitude));
        if (h > 1) harmonicPower += amplitude * amplitude;
    }
    const double fundamental = amplitudes[kHarmonicsPeriods];
    result.thdPercent = fundamental > 0.0 ? 100.0 * std::sqrt(harmonicPower) / fundamental : 0.0;
    return result;
}

}  // namespace vornhost
