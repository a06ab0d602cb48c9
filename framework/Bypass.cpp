#include "framework/Bypass.h"

#include <algorithm>

namespace rux {

namespace {

// Frames [first, first + numFrames) of the channels through the plug-in.
void processPiece(Plugin& plugin, float* const* inputs, float* const* outputs, uint32_t first,
                  uint32_t numFrames) {
    float* in[Bypass::kNumChannels];
    float* out[Bypass::kNumChannels];
    for (int c = 0; c < Bypass::kNumChannels; ++c) {
        in[c] = inputs[c] != nullptr ? inputs[c] + first : nullptr;
        out[c] = outputs[c] != nullptr ? outputs[c] + first : nullptr;
    }
    plugin.processAudio(in, out, numFrames);
}

}  // namespace

void Bypass::run(Plugin& plugin, float* const* inputs, float* const* outputs, uint32_t numFrames) {
    if (fade_.processedOnly()) {
        processPiece(plugin, inputs, outputs, 0, numFrames);
    } else {
        runFading(plugin, inputs, outputs, numFrames);
    }
}

// The plug-in's output goes to the host's buffers; the input is copied first,
// as those may be the same.
void Bypass::runFading(Plugin& plugin, float* const* inputs, float* const* outputs, uint32_t numFrames) {
    const bool inputOnly = fade_.inputOnly();
    for (uint32_t done = 0; done < numFrames;) {
        if (fade_.processedOnly()) {
            processPiece(plugin, inputs, outputs, done, numFrames - done);
            return;
        }
        const uint32_t at = done;
        const uint32_t piece = std::min(numFrames - done, kFadePiece);
        for (int c = 0; c < kNumChannels; ++c) {
            if (inputs[c] != nullptr) {
                std::copy(inputs[c] + at, inputs[c] + at + piece, dry_[c]);
            } else {
                std::fill(dry_[c], dry_[c] + piece, 0.0f);
            }
        }
        if (!inputOnly) {
            for (uint32_t i = 0; i < piece; ++i) wetWeight_[i] = fade_.next();
        }
        processPiece(plugin, inputs, outputs, at, piece);
        for (int c = 0; c < kNumChannels; ++c) {
            float* out = outputs[c];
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

}  // namespace rux
