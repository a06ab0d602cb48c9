// Stereo audio through an edition a block at a time, as a host renders it;
// renders are compared with tests/common/SameAudio.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Edition.h"

namespace formats {

struct Stereo {
    std::vector<float> left, right;
};

// Two sines an octave and a fifth apart with a little noise, loud enough
// for the clipper, different in each channel.
Stereo testSignal(size_t frames, double sampleRate);

// prepare and start.
void activate(Edition& edition, double sampleRate, int32_t maxBlock);

// `in` through the edition in blocks of `block` frames (the last may be
// shorter); `beforeBlock(n)` runs before the n-th block. In place: the
// edition reads and writes the same buffers.
Stereo render(Edition& edition, const Stereo& in, size_t block,
              const std::function<void(size_t)>& beforeBlock = {}, bool inPlace = false);

bool allFinite(const Stereo& audio);
// Frames [first, end) only.
Stereo slice(const Stereo& audio, size_t first, size_t end);

}  // namespace formats
