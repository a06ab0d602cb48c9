// Audio of any length through one plug-in instance, as an offline host renders
// it: at a fixed sample rate, cut into blocks of at most a fixed size, with
// the transport playing from the first frame on. Every buffer is made once, at
// construction; processing allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interfaces/Vst2.h"
#include "vsthost/Instance.h"

namespace vsthost {

class OfflineProcessor {
public:
    // What every block's time query is answered with: playing at this tempo in 4/4.
    static constexpr double kTempo = 120.0;

    // Sets the instance's sample rate and block size (effSetSampleRate,
    // effSetBlockSize), which hosts do while it is switched off. `instance`
    // must outlive the processor.
    OfflineProcessor(Instance& instance, double sampleRate, int32_t blockSize);
    // Switches the instance off if it is still on.
    ~OfflineProcessor();
    OfflineProcessor(const OfflineProcessor&) = delete;
    OfflineProcessor& operator=(const OfflineProcessor&) = delete;

    // Switches the instance on (effMainsChanged 1, then effStartProcess) and
    // off (effStopProcess, then effMainsChanged 0).
    void start();
    void stop();

    // Interleaved audio: `in` holds `frames` frames of `inChannels` channels;
    // a single channel feeds every input, otherwise channel c feeds input c.
    // `out` receives `frames` frames of numOutputs() channels. Throws
    // std::invalid_argument for any other channel count.
    void process(const float* in, int inChannels, float* out, size_t frames);
    // Planar audio: in[c] for each input and out[c] for each output, `frames`
    // samples each, passed to the plug-in in place, a block at a time.
    void process(float* const* in, float* const* out, size_t frames);

    // Frames processed so far: the transport position of the next block.
    int64_t position() const { return position_; }
    double sampleRate() const { return sampleRate_; }
    int32_t blockSize() const { return blockSize_; }

private:
    // One block of `frames` frames at the current position.
    void processBlock(float** in, float** out, int32_t frames);

    Instance& instance_;
    double sampleRate_;
    int32_t blockSize_;
    bool running_ = false;
    int64_t position_ = 0;
    VstTimeInfo transport_{};
    // Channel buffers for interleaved audio, and the pointer arrays a block takes.
    std::vector<std::vector<float>> inputs_, outputs_;
    std::vector<float*> inputBlock_, outputBlock_;
};

}  // namespace vsthost
