// What a block of silence costs after a loud passage, against a block of the
// passage itself. Without flushing, the decaying filter states sink into the
// subnormal range and stay there, and each operation on them costs many times
// the normal one on most processors; the block cycle runs the effect flushed
// to zero, so the silence should cost no more than the signal.
//
//   denormal_bench [Google Benchmark options]
//
// Loud: blocks of a full-scale passage through processReplacing of the built
//   plug-in, loaded as a host loads it.
// SilenceAfterLoud: blocks of silence through processReplacing, after one
//   second of the passage and six of silence.
// SilenceAfterLoudUnflushed: the same silence through the effect's process
//   called directly in the default floating-point mode, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "effect/VornOut.h"
#include "pluginhost/OfflineProcessor.h"
#include "pluginhost/Vst2Plugin.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr int kLoudBlocks = 188;     // one second
constexpr int kSilentBlocks = 1125;  // six seconds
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

// The built plug-in at "Max Vorn", switched on, its blocks through processReplacing.
class Hosted {
public:
    Hosted() : plugin_(VORNOUT_PLUGIN), processor_(plugin_, kRate, kBlock) {
        plugin_.setProgram(kMaxVorn);
        processor_.start();
    }

    void block(Stereo& in, Stereo& out) { processor_.process(in.channels, out.channels, kBlock); }

private:
    pluginhost::Vst2Plugin plugin_;
    pluginhost::OfflineProcessor processor_;
};

// The effect alone at "Max Vorn", in whatever floating-point mode the caller has.
class Unflushed {
public:
    Unflushed() {
        fx_.setProgram(kMaxVorn);
        fx_.prepare(kRate, kBlock);
        fx_.reset();
    }

    void block(Stereo& in, Stereo& out) {
        rux::ProcessContext context{};
        context.inputs = in.channels;
        context.outputs = out.channels;
        context.numInputs = 2;
        context.numOutputs = 2;
        context.numFrames = kBlock;
        context.sampleRate = kRate;
        fx_.process(context);
    }

private:
    vornout::VornOut fx_;
};

void Loud(benchmark::State& state) {
    Hosted instance;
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

template <typename Runner>
void SilenceAfterLoud(benchmark::State& state) {
    Runner instance;
    Stereo in, out;
    for (int b = 0; b < kLoudBlocks; ++b) {
        fillLoud(in, b);
        instance.block(in, out);
    }
    Stereo silence;
    for (int b = 0; b < kSilentBlocks; ++b) instance.block(silence, out);
    for (auto _ : state) {
        instance.block(silence, out);
        benchmark::DoNotOptimize(out.left.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(Loud);
BENCHMARK_TEMPLATE(SilenceAfterLoud, Hosted)->Name("SilenceAfterLoud");
BENCHMARK_TEMPLATE(SilenceAfterLoud, Unflushed)->Name("SilenceAfterLoudUnflushed");

}  // namespace

BENCHMARK_MAIN();
