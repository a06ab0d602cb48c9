/*
 * Accumulates the level of a stream block by block and turns the totals into a Levels on request.
 * add() feeds the same samples to libebur128 and to its own running sum and peak, and result()
 * combines both without resetting anything, so it covers all that was added so far. Values stay
 * linear until one of the dB methods converts them.
 */
#include "audio/LevelMeter.h"

#include <cmath>
#include <cstdio>

#include "ToolError.h"

namespace vornhost {

namespace {

// Zero has no logarithm and gives -inf, which formatDb prints as "-inf".
double toDb(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : -HUGE_VAL;
}

}  // namespace

double Levels::samplePeakDb() const {
    return toDb(samplePeak);
}
// An empty result means the true peak was not measured, whereas silence that was measured gives
// -inf.
std::optional<double> Levels::truePeakDb() const {
    if (!truePeak) return std::nullopt;
    return toDb(*truePeak);
}
double Levels::rmsDb() const {
    return toDb(rms);
}

LevelMeter::LevelMeter(int channels, int sampleRate, bool truePeak)
    : channels_(channels),
      truePeak_(truePeak),
      state_(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                          EBUR128_MODE_I | (truePeak ? EBUR128_MODE_TRUE_PEAK : 0))) {
    if (!state_) {
        throw ToolError(ExitCode::Failure, "libebur128 cannot measure " + std::to_string(channels) +
                                               " channels at " + std::to_string(sampleRate) + " Hz");
    }
    // A mono file is heard on two speakers; measured as one channel it would
    // read 3 LU quieter than the same sound rendered to stereo.
    if (channels == 1) ebur128_set_channel(state_.get(), 0, EBUR128_DUAL_MONO);
}

void LevelMeter::add(const float* interleaved, size_t frames) {
    ebur128_add_frames_float(state_.get(), interleaved, frames);
    // Counts samples, not frames: 480 stereo frames add 960, so the RMS averages over the channels
    // instead of summing them.
    const size_t count = frames * static_cast<size_t>(channels_);
    for (size_t i = 0; i < count; ++i) {
        const float sample = interleaved[i];
        sumOfSquares_ += static_cast<double>(sample) * sample;
        samplePeak_ = std::fmax(samplePeak_, std::fabs(sample));
    }
    samples_ += count;
}

Levels LevelMeter::result() const {
    Levels levels;
    levels.samplePeak = samplePeak_;
    levels.rms = samples_ > 0 ? std::sqrt(sumOfSquares_ / static_cast<double>(samples_)) : 0.0;
    // Without truePeak_ the loop never runs and levels.truePeak stays empty; otherwise the loudest
    // channel decides.
    for (int channel = 0; truePeak_ && channel < channels_; ++channel) {
        double peak = 0.0;
        if (ebur128_true_peak(state_.get(), static_cast<unsigned>(channel), &peak) == EBUR128_SUCCESS)
            levels.truePeak = std::fmax(levels.truePeak.value_or(0.0), peak);
    }
    // If libebur128 reports an error, integratedLufs keeps its default of -inf.
    double loudness = -HUGE_VAL;
    if (ebur128_loudness_global(state_.get(), &loudness) == EBUR128_SUCCESS) levels.integratedLufs = loudness;
    return levels;
}

std::string formatDb(double db) {
    if (!std::isfinite(db)) return db < 0 ? "-inf" : "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", db);
    return text;
}

}  // namespace vornhost
