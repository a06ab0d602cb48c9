/*
 * Cuts audio of any length into blocks and feeds them to one plug-in in order. The interleaved
 * form copies through the processor's own channel buffers, while the planar form aims the same
 * pointer arrays at the caller's memory. Both advance position_, which runs on from call to call
 * and is not reset by start or stop. Call start() before the first block, since nothing here
 * switches the plug-in on by itself.
 */
#include "pluginhost/OfflineProcessor.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pluginhost {

namespace {

int32_t checkedBlockSize(int32_t blockSize) {
    if (blockSize < 1) throw std::invalid_argument("block size " + std::to_string(blockSize) + " is below 1");
    return blockSize;
}

}  // namespace

// Members initialise in the order the class declares them, blockSize_ ahead of the buffers, so a
// bad size throws before a buffer is sized from it or the plug-in is prepared.
OfflineProcessor::OfflineProcessor(Plugin& plugin, double sampleRate, int32_t blockSize)
    : plugin_(plugin),
      sampleRate_(sampleRate),
      blockSize_(checkedBlockSize(blockSize)),
      inputs_(plugin.numInputs(), std::vector<float>(blockSize_)),
      outputs_(plugin.numOutputs(), std::vector<float>(blockSize_)),
      inputBlock_(plugin.numInputs()),
      outputBlock_(plugin.numOutputs()) {
    plugin_.prepare(sampleRate, blockSize_);
}

OfflineProcessor::~OfflineProcessor() {
    if (running_) stop();
}

void OfflineProcessor::start() {
    plugin_.start();
    // Set only once the plug-in's start has returned: if that throws, the destructor makes no stop
    // call.
    running_ = true;
}

void OfflineProcessor::stop() {
    plugin_.stop();
    running_ = false;
}

void OfflineProcessor::process(const float* in, int inChannels, float* out, size_t frames) {
    const int inputs = static_cast<int>(inputs_.size());
    const int outputs = static_cast<int>(outputs_.size());
    if (inChannels != 1 && inChannels != inputs) {
        throw std::invalid_argument("audio of " + std::to_string(inChannels) +
                                    " channels for a plug-in with " + std::to_string(inputs) +
                                    " audio input(s); give one channel, or one per input");
    }
    // The planar form points the blocks at the caller's buffers.
    for (size_t c = 0; c < inputs_.size(); ++c) inputBlock_[c] = inputs_[c].data();
    for (size_t c = 0; c < outputs_.size(); ++c) outputBlock_[c] = outputs_[c].data();
    for (size_t done = 0; done < frames;) {
        // The last block may be shorter: 1000 frames at a block size of 512 go out as 512, then
        // 488.
        const size_t block = std::min(frames - done, static_cast<size_t>(blockSize_));
        const float* from = in + done * inChannels;
        for (int input = 0; input < inputs; ++input) {
            const int source = inChannels == 1 ? 0 : input;
            // With two channels, frame 3 of input 1 comes from from[3 * 2 + 1], which is from[7].
            for (size_t i = 0; i < block; ++i) inputs_[input][i] = from[i * inChannels + source];
        }
        plugin_.process(inputBlock_.data(), outputBlock_.data(), static_cast<int32_t>(block), position_);
        position_ += static_cast<int64_t>(block);
        float* to = out + done * outputs;
        for (int output = 0; output < outputs; ++output) {
            for (size_t i = 0; i < block; ++i) to[i * outputs + output] = outputs_[output][i];
        }
        done += block;
    }
}

void OfflineProcessor::process(float* const* in, float* const* out, size_t frames) {
    for (size_t done = 0; done < frames;) {
        const size_t block = std::min(frames - done, static_cast<size_t>(blockSize_));
        for (size_t input = 0; input < inputBlock_.size(); ++input) inputBlock_[input] = in[input] + done;
        for (size_t output = 0; output < outputBlock_.size(); ++output)
            outputBlock_[output] = out[output] + done;
        plugin_.process(inputBlock_.data(), outputBlock_.data(), static_cast<int32_t>(block), position_);
        position_ += static_cast<int64_t>(block);
        done += block;
    }
}

}  // namespace pluginhost
