// Small helpers to drive VornOut block by block without a host.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "effect/VornOut.h"

namespace vornout {

// A VornOut prepared at the given rate; heap-allocated, as a host would.
inline std::unique_ptr<VornOut> makePrepared(double sampleRate) {
    auto fx = std::make_unique<VornOut>();
    fx->sampleRate = sampleRate;
    fx->prepare(sampleRate, 512);
    return fx;
}

// What the block cycle does with a pending reset before the next block.
inline void takePendingReset(VornOut& fx) {
    if (fx.resetRequested.exchange(false, std::memory_order_acq_rel)) fx.reset();
}

inline void runBlock(VornOut& fx, float** inputs, float** outputs, int numFrames, int numInputs = 2,
                     int numOutputs = 2) {
    rux::ProcessContext context{};
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = numInputs;
    context.numOutputs = numOutputs;
    context.numFrames = numFrames;
    context.sampleRate = fx.sampleRate;
    fx.process(context);
}

inline void runStereo(VornOut& fx, const float* inL, const float* inR, float* outL, float* outR,
                      int numFrames) {
    float* inputs[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outputs[2] = {outL, outR};
    runBlock(fx, inputs, outputs, numFrames);
}

inline std::vector<float> noise(size_t n, float level, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-level, level);
    std::vector<float> v(n);
    for (float& x : v) x = dist(rng);
    return v;
}

}  // namespace vornout
