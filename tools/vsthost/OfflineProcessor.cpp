/*
 * Feeds audio of any length to a plug-in instance as consecutive blocks of at most blockSize_
 * frames, with a transport that moves on by the frames processed. Both process overloads fill the
 * pointer arrays inputBlock_ and outputBlock_, one with its own channel buffers, the other with
 * addresses inside the caller's, and hand them to processBlock. The position carries on from call
 * to call, and through stop and start.
 */
#include "vsthost/OfflineProcessor.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vsthost {

namespace {

constexpr double kSecondsPerMinute = 60.0;

// Runs inside the initialiser list, before blockSize_ sizes the channel buffers, so a bad size
// throws before the instance's settings change. With a size of 0 the loops in process would never
// advance.
int32_t checkedBlockSize(int32_t blockSize) {
    if (blockSize < 1) throw std::invalid_argument("block size " + std::to_string(blockSize) + " is below 1");
    return blockSize;
}

}  // namespace

OfflineProcessor::OfflineProcessor(Instance& instance, double sampleRate, int32_t blockSize)
    : instance_(instance),
      sampleRate_(sampleRate),
      blockSize_(checkedBlockSize(blockSize)),
      inputs_(instance.numInputs(), std::vector<float>(blockSize_)),
      outputs_(instance.numOutputs(), std::vector<float>(blockSize_)),
      inputBlock_(instance.numInputs()),
      outputBlock_(instance.numOutputs()) {
    transport_.sampleRate = sampleRate;
    transport_.tempo = kTempo;
    transport_.timeSigNumerator = 4;
    transport_.timeSigDenominator = 4;
    transport_.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    instance_.setSampleRate(static_cast<float>(sampleRate));
    instance_.setBlockSize(blockSize);
}

OfflineProcessor::~OfflineProcessor() {
    if (running_) stop();
}

void OfflineProcessor::start() {
    instance_.resume();
    instance_.dispatch(effStartProcess);
    running_ = true;
}

void OfflineProcessor::stop() {
    instance_.dispatch(effStopProcess);
    instance_.suspend();
    running_ = false;
}

void OfflineProcessor::process(const float* in, int inChannels, float* out, size_t frames) {
    const int inputs = instance_.numInputs();
    const int outputs = instance_.numOutputs();
    if (inChannels != 1 && inChannels != inputs) {
        throw std::invalid_argument("audio of " + std::to_string(inChannels) +
                                    " channels for a plug-in with " + std::to_string(inputs) +
                                    " audio input(s); give one channel, or one per input");
    }
    for (size_t done = 0; done < frames;) {
        // The last block may be shorter: 1000 frames at a block size of 512 run as 512 and 488.
        const size_t block = std::min(frames - done, static_cast<size_t>(blockSize_));
        const float* from = in + done * inChannels;
        for (int input = 0; input < inputs; ++input) {
            // With two channels, frame i's sample for input 1 is from[i * 2 + 1]; a single channel
            // is read again for each input.
            const int source = inChannels == 1 ? 0 : input;
            for (size_t i = 0; i < block; ++i) inputs_[input][i] = from[i * inChannels + source];
            // Set here rather than once at construction, because the planar overload leaves the
            // caller's pointers in the same arrays.
            inputBlock_[input] = inputs_[input].data();
        }
        for (int output = 0; output < outputs; ++output) outputBlock_[output] = outputs_[output].data();
        processBlock(inputBlock_.data(), outputBlock_.data(), static_cast<int32_t>(block));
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
        processBlock(inputBlock_.data(), outputBlock_.data(), static_cast<int32_t>(block));
        done += block;
    }
}

void OfflineProcessor::processBlock(float** in, float** out, int32_t frames) {
    transport_.samplePos = static_cast<double>(position_);
    // Quarter notes since frame 0: at 48000 Hz, position 24000 is 0.5 s, and 0.5 * 120 / 60 gives
    // 1.
    transport_.ppqPos = transport_.samplePos / sampleRate_ * kTempo / kSecondsPerMinute;
    instance_.log().timeInfo = transport_;
    instance_.process(in, out, frames);
    // The log keeps one time query per block otherwise, for as long as the audio runs.
    instance_.log().clear();
    position_ += frames;
}

}  // namespace vsthost
