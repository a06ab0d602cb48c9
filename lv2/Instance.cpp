#include "lv2/Instance.h"

#include <algorithm>
#include <cmath>

namespace vornout::lv2 {

Instance::Instance(std::unique_ptr<rux::Plugin> plugin, double sampleRate) : plugin_(std::move(plugin)) {
    fade_.prepare(sampleRate);
}

void Instance::connect(uint32_t port, void* data) {
    auto* samples = static_cast<float*>(data);
    for (int c = 0; c < kNumChannels; ++c) {
        if (port == kInputPorts[c]) inputs_[c] = samples;
        if (port == kOutputPorts[c]) outputs_[c] = samples;
    }
    if (port == kEnabledPort) enabled_ = samples;
    if (const int param = paramOfPort(port); param >= 0) controls_[param] = samples;
}

void Instance::readControls() {
    for (int i = 0; i < kNumParams; ++i) {
        if (controls_[i] != nullptr && std::isfinite(*controls_[i]))
            plugin_->setParameterPlain(i, *controls_[i]);
    }
    if (enabled_ != nullptr && std::isfinite(*enabled_)) fade_.setEnabled(*enabled_ > 0.0f);
}

void Instance::activate() {
    readControls();
    plugin_->resume();
    fade_.jumpTo(enabled_ == nullptr || !std::isfinite(*enabled_) || *enabled_ > 0.0f);
}

void Instance::run(uint32_t numFrames) {
    if (numFrames == 0) return;
    readControls();
    if (fade_.processedOnly()) {
        processPiece(0, numFrames);
    } else {
        runFading(numFrames);
    }
}

void Instance::processPiece(uint32_t first, uint32_t numFrames) {
    float* in[kNumChannels];
    float* out[kNumChannels];
    for (int c = 0; c < kNumChannels; ++c) {
        in[c] = inputs_[c] != nullptr ? inputs_[c] + first : nullptr;
        out[c] = outputs_[c] != nullptr ? outputs_[c] + first : nullptr;
    }
    plugin_->processAudio(in, out, numFrames);
}

// The plug-in keeps running while bypassed, so that switching back fades in a
// signal that never stopped. Its output goes to the host's buffers; the input
// is copied first, as those may be the same.
void Instance::runFading(uint32_t numFrames) {
    const bool inputOnly = fade_.inputOnly();
    for (uint32_t done = 0; done < numFrames;) {
        if (fade_.processedOnly()) {
            processPiece(done, numFrames - done);
            return;
        }
        const uint32_t at = done;
        const uint32_t piece = std::min(numFrames - done, kFadePiece);
        for (int c = 0; c < kNumChannels; ++c) {
            if (inputs_[c] != nullptr) {
                std::copy(inputs_[c] + at, inputs_[c] + at + piece, dry_[c]);
            } else {
                std::fill(dry_[c], dry_[c] + piece, 0.0f);
            }
        }
        if (!inputOnly) {
            for (uint32_t i = 0; i < piece; ++i) wetWeight_[i] = fade_.next();
        }
        processPiece(at, piece);
        for (int c = 0; c < kNumChannels; ++c) {
            float* out = outputs_[c];
            if (out == nullptr) continue;
            out += at;
            if (inputOnly) {
                std::copy(dry_[c], dry_[c] + piece, out);
                continue;
            }
            for (uint32_t i = 0; i < piece; ++i) {
                const float w = wetWeight_[i];
                if (w == 0.0f) {
                    out[i] = dry_[c][i];
                } else if (w != 1.0f) {
                    out[i] = out[i] * w + dry_[c][i] * (1.0f - w);
                }
            }
        }
        done += piece;
    }
}

}  // namespace vornout::lv2
