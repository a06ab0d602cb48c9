// Audio of any length through one plug-in of any format, as an offline host
// renders it: at a fixed sample rate, cut into blocks of at most a fixed size.
// Every buffer is made once, at construction; processing allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pluginhost/Plugin.h"

namespace pluginhost {

class OfflineProcessor {
public:
    // Prepares the plug-in for the rate and block size, which hosts do while
    // it is switched off. `plugin` must outlive the processor. Throws
    // std::invalid_argument for a block size below 1.
    OfflineProcessor(Plugin& plugin, double sampleRate, int32_t blockSize);
    // Switches the plug-in off if it is still on.
    ~OfflineProcessor();
    OfflineProcessor(const OfflineProcessor&) = delete;
    OfflineProcessor& operator=(const OfflineProcessor&) = delete;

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

    // Frames processed so far: the position of the next block.
    int64_t position() const { return position_; }
    double sampleRate() const { return sampleRate_; }
    int32_t blockSize() const { return blockSize_; }

private:
    Plugin& plugin_;
    double sampleRate_;
    int32_t blockSize_;
    bool running_ = false;
    int64_t position_ = 0;
    // Channel buffers, and the pointer arrays a block takes.
    std::vector<std::vector<float>> inputs_, outputs_;
    std::vector<float*> inputBlock_, outputBlock_;
};

}  // namespace pluginhost
