// What a block of silence costs after a loud passage, against a block of the
// passage itself. Without flushing, the decaying filter states sink into the
// subnormal range and stay there, and each operation on them costs many times
// the normal one on most processors; the block cycle runs the effect flushed
// to zero, so the silence should cost no more than the signal.
//
//   denormal_bench [Google Benchmark options]
//
// Loud: blocks of a full-scale passage through processReplacing.
// SilenceAfterLoud: blocks of silence through processReplacing, after one
//   second of the passage and six of silence.
// SilenceAfterLoudUnflushed: the same silence through the effect's process
//   called directly in the default floating-point mode, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "effect/VornOut.h"
#include "host/HostRecord.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr int kLoudBlocks = 188;      // one second
constexpr int kSilentBlocks = 1125;   // six seconds
constexpr int kMaxVorn = 3;

struct Stereo {
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    float* channels[2] = {left.data(), right.data()};

    Stereo() = default;
    Stereo(const Stereo& other) : left(other.left), right(other.right) {}
    Stereo& operator=(const Stereo&) = delete;
};

// One block of a full-scale low tone (left) and high tone (right).
void fillLoud(Stereo& s, int block) {
    for (int32_t i = 0; i < kBlock; ++i) {
        const double t = (static_cast<double>(block) * kBlock + i) / kRate;
        s.left[i] = static_cast<float>(0.95 * std::sin(6.283185307 * 55.0 * t));
        s.right[i] = static_cast<float>(0.95 * std::sin(6.283185307 * 7000.0 * t));
    }
}

class Instance {
public:
    Instance() {
        auto made = std::make_unique<VornOut>();
        fx = made.get();
        effect = rux::createHostRecord(std::move(made), nullptr);
        effect->dispatcher(effect, effSetProgram, 0, kMaxVorn, nullptr, 0.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    ~Instance() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }

    void block(Stereo& in, Stereo& out) { effect->processReplacing(effect, in.channels, out.channels, kBlock); }

    // The effect alone, in whatever floating-point mode the caller has.
    void unflushedBlock(Stereo& in, Stereo& out) {
        rux::ProcessContext context{};
        context.inputs = in.channels;
        context.outputs = out.channels;
        context.numInputs = 2;
        context.numOutputs = 2;
        context.numFrames = kBlock;
        context.sampleRate = kRate;
        fx->process(context);
    }

    AEffect* effect;
    VornOut* fx;
};

void Loud(benchmark::State& state) {
    Instance instance;
    std::vector<Stereo> passage(kLoudBlocks);
    for (int b = 0; b < kLoudBlocks; ++b) fillLoud(passage[b], b);
    Stereo out;
    int block = 0;
    for (auto _ : state) {
        instance.block(passage[block], out);
        block = (block + 1) % kLoudBlocks;
        benchmark::DoNotOptimize(out.left.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

template <bool kFlushed>
void SilenceAfterLoud(benchmark::State& state) {
    Instance instance;
    Stereo in, out;
    auto run = [&](Stereo& input) {
        if (kFlushed) {
            instance.block(input, out);
        } else {
            instance.unflushedBlock(input, out);
        }
    };
    for (int b = 0; b < kLoudBlocks; ++b) {
        fillLoud(in, b);
        run(in);
    }
    Stereo silence;
    for (int b = 0; b < kSilentBlocks; ++b) run(silence);
    for (auto _ : state) {
        run(silence);
        benchmark::DoNotOptimize(out.left.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(Loud);
BENCHMARK_TEMPLATE(SilenceAfterLoud, true)->Name("SilenceAfterLoud");
BENCHMARK_TEMPLATE(SilenceAfterLoud, false)->Name("SilenceAfterLoudUnflushed");

}  // namespace

BENCHMARK_MAIN();
