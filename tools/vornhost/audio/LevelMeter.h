// Level and loudness of a stream of interleaved frames: sample peak and RMS
// over all channels, libebur128's integrated loudness (EBU R128 / ITU-R
// BS.1770) and, when asked for, its true peak. The true peak's oversampling
// costs several times the rest, so renders leave it out.
#pragma once

#include <ebur128.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vornhost {

struct Levels {
    double samplePeak = 0.0;         // largest |sample|, linear
    std::optional<double> truePeak;  // 4x-oversampled peak estimate, linear, when measured
    double rms = 0.0;  // over every sample of every channel, linear (full-scale square wave = 1)
    double integratedLufs = -HUGE_VAL;  // -inf for silence or less than 400 ms

    double samplePeakDb() const;
    std::optional<double> truePeakDb() const;
    double rmsDb() const;
};

class LevelMeter {
public:
    // Throws a ToolError when libebur128 cannot measure this layout.
    LevelMeter(int channels, int sampleRate, bool truePeak);

    void add(const float* interleaved, size_t frames);
    Levels result() const;

private:
    struct Destroyer {
        void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
    };

    int channels_;
    bool truePeak_;
    std::unique_ptr<ebur128_state, Destroyer> state_;
    double sumOfSquares_ = 0.0;
    uint64_t samples_ = 0;
    float samplePeak_ = 0.0f;
};

// Decibels with two decimals, or "-inf".
std::string formatDb(double db);

}  // namespace vornhost
