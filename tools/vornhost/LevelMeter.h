// Level and loudness of a stream of interleaved frames: sample peak and RMS
// over all channels, and libebur128's true peak and integrated loudness
// (EBU R128 / ITU-R BS.1770).
#pragma once

#include <ebur128.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vornhost {

struct Levels {
    double samplePeak = 0.0;  // largest |sample|, linear
    double truePeak = 0.0;    // 4x-oversampled peak estimate, linear
    double rms = 0.0;         // over every sample of every channel, linear (full-scale square wave = 1)
    double integratedLufs = -HUGE_VAL;  // -inf for silence or less than 400 ms

    double samplePeakDb() const;
    double truePeakDb() const;
    double rmsDb() const;
};

class LevelMeter {
public:
    // Throws a ToolError when libebur128 cannot measure this layout.
    LevelMeter(int channels, int sampleRate);

    void add(const float* interleaved, size_t frames);
    Levels result() const;

private:
    struct Destroyer {
        void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
    };

    int channels_;
    std::unique_ptr<ebur128_state, Destroyer> state_;
    double sumOfSquares_ = 0.0;
    uint64_t samples_ = 0;
    float samplePeak_ = 0.0f;
};

// Decibels with two decimals, or "-inf".
std::string formatDb(double db);

}  // namespace vornhost
