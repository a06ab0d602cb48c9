// A batch: the few frames that go through the stereo chain's stages
// together (StereoChain.h, BatchScheduler.h).
#pragma once

#include "effect/Lanes.h"

namespace vornout {

// Frames in one batch.
constexpr int kBatchFrames = 16;
// Both channels of a batch, interleaved (left, right, left, ...), and room for
// a last vector that reaches past an odd frame count.
constexpr int kBatchSamples = 2 * kBatchFrames + kMaxLanes;

struct StereoBuffers {
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
};

// One batch of frames: where they come from and go to, their factors
// (SteadyFactors or MovingFactors, BatchScheduler.h), and two interleaved
// buffers, the input and the signal on its way through the stages. Passed by
// value, so that the loops keep it in registers.
template <class Factors>
struct Batch {
    StereoBuffers io;
    int numFrames;
    const Factors* factors;
    float* dry;
    float* wet;
};

}  // namespace vornout
