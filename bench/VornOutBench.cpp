// Cost of the signal chain per stereo frame at 48 kHz, for the plug-in's
// process() and for the plain reference form, at typical host block sizes.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "ReferenceChain.h"
#include "effect/VornOut.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int kChannels = 2;

// Noise loud enough that the clipper works on part of it.
std::vector<float> noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.8f, 0.8f);
    std::vector<float> v(n);
    for (float& x : v) x = dist(rng);
    return v;
}

// Shown as "frame=44.4ns" (CPU time per stereo frame) and "audio=470/s"
// (seconds of audio per second of processing, the realtime factor).
void setCounters(benchmark::State& state, int frames) {
    state.counters["frame"] = benchmark::Counter(
        frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["audio"] =
        benchmark::Counter(frames / kSampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void VornOutProcess(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    auto fx = std::make_unique<VornOut>();
    fx->prepare(kSampleRate, frames);
    std::vector<float> inL = noise(frames, 1), inR = noise(frames, 2), outL(frames), outR(frames);
    float* inputs[kChannels] = {inL.data(), inR.data()};
    float* outputs[kChannels] = {outL.data(), outR.data()};
    rux::ProcessContext context{};
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = kChannels;
    context.numOutputs = kChannels;
    context.numFrames = frames;
    context.sampleRate = kSampleRate;
    for (auto _ : state) {
        fx->process(context);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, frames);
}

void ReferenceProcess(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const float volumeDb = 0.0f, vornPercent = 50.0f;
    ReferenceChain left(kSampleRate, volumeDb, vornPercent), right = left;
    std::vector<float> inL = noise(frames, 1), inR = noise(frames, 2), outL(frames), outR(frames);
    for (auto _ : state) {
        left.process(inL.data(), outL.data(), frames, volumeDb, vornPercent);
        right.process(inR.data(), outR.data(), frames, volumeDb, vornPercent);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, frames);
}

}  // namespace

BENCHMARK(VornOutProcess)->Arg(16)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(ReferenceProcess)->Arg(16)->Arg(64)->Arg(512)->Arg(4096);

BENCHMARK_MAIN();
