// What Vorn Out costs per stereo frame at 48 kHz, measured as a host sees it:
// the built vornout.so loaded with the host-side library and called through
// processReplacing block by block, the host answering its time query. In the
// same run, for scale: the plain reference chain, and a plug-in that only
// copies its input.
//
//   vornout_bench [Google Benchmark options]
//       the table, then a summary held against the targets
//   vornout_bench --count BLOCKS [FRAMES]
//       BLOCKS blocks of the steady case (of FRAMES frames, 64 unless given)
//       inside countedBlocks(), for callgrind (bench/callgrind.sh)
//   vornout_bench --write-loud FILE SECONDS [CHANNELS]
//       the loud input as a 32-bit float WAV file, with silent channels after
//       the first two up to CHANNELS (a side-chain input), for bench/peers.sh
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchInput.h"
#include "ReferenceChain.h"

namespace {

using bench::BlockFeeder;
using bench::kSampleRate;
using bench::loudInput;
using bench::quietInput;
using bench::Stereo;

constexpr float kVornPercent = 100.0f;
constexpr int kBlockSizes[] = {16, 64, 512, 4096};
// The steady case of the targets and of the instruction count.
constexpr int kSteadyBlock = 64;
// Audio run through before measuring, so that the smoothers have settled.
constexpr int kWarmUpFrames = 48000;

// Shown as "frame" (CPU time per stereo frame) and "realtime" (seconds of
// audio per second of CPU time).
void setCounters(benchmark::State& state, int blockSize) {
    state.counters["frame"] = benchmark::Counter(
        blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime"] =
        benchmark::Counter(blockSize / kSampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

// Vorn Out at "Vorn" 100 %, settled.
void steady(benchmark::State& state, const Stereo& input) {
    const int blockSize = static_cast<int>(state.range(0));
    BlockFeeder feeder(VORNOUT_PLUGIN, input, blockSize);
    feeder.setVorn(kVornPercent / 100.0f);
    feeder.run(kWarmUpFrames);
    for (auto _ : state) feeder.next();
    setCounters(state, blockSize);
}

// Vorn Out while a host automates "Vorn" up and down between 0 and 100 %
// once every two seconds: the smoothers move on every frame and the filter
// coefficients are recomputed every few blocks.
void moving(benchmark::State& state) {
    const int blockSize = static_cast<int>(state.range(0));
    BlockFeeder feeder(VORNOUT_PLUGIN, loudInput(), blockSize);
    const double blocksPerSweep = 2.0 * kSampleRate / blockSize;
    double phase = 0.0;
    for (auto _ : state) {
        feeder.setVorn(static_cast<float>(std::fabs(2.0 * phase - 1.0)));
        phase = std::fmod(phase + 1.0 / blocksPerSweep, 1.0);
        feeder.next();
    }
    setCounters(state, blockSize);
}

// The straightforward chain, one instance per channel, at "Vorn" 100 %.
void reference(benchmark::State& state) {
    const int blockSize = static_cast<int>(state.range(0));
    const float volumeDb = 0.0f;
    vornout::ReferenceChain left(kSampleRate, volumeDb, kVornPercent), right = left;
    const Stereo& input = loudInput();
    std::vector<float> outL(blockSize), outR(blockSize);
    size_t position = 0;
    for (auto _ : state) {
        left.process(&input.left[position], outL.data(), blockSize, volumeDb, kVornPercent);
        right.process(&input.right[position], outR.data(), blockSize, volumeDb, kVornPercent);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
        position = (position + static_cast<size_t>(blockSize)) % bench::kSignalFrames;
    }
    setCounters(state, blockSize);
}

// A plug-in that only copies its input, loaded and called the same way.
void passThrough(benchmark::State& state) {
    const int blockSize = static_cast<int>(state.range(0));
    BlockFeeder feeder(PASS_THROUGH_PLUGIN, loudInput(), blockSize);
    for (auto _ : state) feeder.next();
    setCounters(state, blockSize);
}

// Keeps the console table and remembers every run's time per frame.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto frame = run.counters.find("frame");
            if (frame != run.counters.end()) nsPerFrame[run.benchmark_name()] = frame->second.value * 1e9;
        }
    }

    // 0 when the run was filtered out.
    double at(const std::string& name) const {
        const auto found = nsPerFrame.find(name);
        return found == nsPerFrame.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> nsPerFrame;
};

void printSummary(const Collector& runs) {
    const std::string steadyBlock = std::to_string(kSteadyBlock);
    const double ours = runs.at("vornout/loud/" + steadyBlock);
    const double plain = runs.at("reference/loud/" + steadyBlock);
    const double oneFrameBlocks = runs.at("vornout/loud/1");
    const double longBlocks = runs.at("vornout/loud/4096");
    std::printf("\nAt 48 kHz, CPU time per stereo frame:\n");
    if (ours > 0) {
        std::printf("  Vorn Out, loud input, \"Vorn\" 100 %%, blocks of %d: %.2f ns (target at most 10 ns)\n",
                    kSteadyBlock, ours);
    }
    if (ours > 0 && plain > 0) {
        std::printf("  reference chain, same input: %.2f ns, %.1f times Vorn Out's (target at least 3)\n",
                    plain, plain / ours);
    }
    if (oneFrameBlocks > 0 && longBlocks > 0) {
        std::printf(
            "  per block: %.0f ns with one frame, less %.2f ns per frame: %.0f ns of overhead per block,"
            " host time query included (target at most 150 ns)\n",
            oneFrameBlocks, longBlocks, oneFrameBlocks - longBlocks);
    }
}

void registerBenchmarks() {
    const auto blocks = [](benchmark::internal::Benchmark* b) {
        for (int blockSize : kBlockSizes) b->Arg(blockSize);
    };
    benchmark::RegisterBenchmark("vornout/loud", [](benchmark::State& s) { steady(s, loudInput()); })
        ->Apply(blocks)
        ->Arg(1);
    benchmark::RegisterBenchmark("vornout/quiet", [](benchmark::State& s) {
        steady(s, quietInput());
    })->Apply(blocks);
    benchmark::RegisterBenchmark("vornout/moving", moving)->Apply(blocks);
    benchmark::RegisterBenchmark("reference/loud", reference)->Apply(blocks);
    benchmark::RegisterBenchmark("passthrough", passThrough)->Apply(blocks);
}

// The steady case for an instruction count: only what runs inside this
// function is counted (callgrind --toggle-collect).
__attribute__((noinline)) void countedBlocks(BlockFeeder& feeder, int blocks) {
    for (int i = 0; i < blocks; ++i) feeder.next();
}

int count(int blocks, int blockSize) {
    BlockFeeder feeder(VORNOUT_PLUGIN, loudInput(), blockSize);
    feeder.setVorn(kVornPercent / 100.0f);
    feeder.run(kWarmUpFrames);
    countedBlocks(feeder, blocks);
    std::printf("%d frames in blocks of %d\n", blocks * blockSize, blockSize);
    return 0;
}

int writeLoud(const char* path, double seconds, int channels) {
    const Stereo mix = bench::loudMix(static_cast<size_t>(seconds * kSampleRate));
    SF_INFO info{};
    info.samplerate = static_cast<int>(kSampleRate);
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "vornout_bench: cannot write %s: %s\n", path, sf_strerror(nullptr));
        return 1;
    }
    const size_t stride = static_cast<size_t>(channels);
    std::vector<float> frames(stride * mix.left.size(), 0.0f);
    for (size_t i = 0; i < mix.left.size(); ++i) {
        frames[stride * i] = mix.left[i];
        frames[stride * i + 1] = mix.right[i];
    }
    const sf_count_t written = sf_writef_float(file, frames.data(), static_cast<sf_count_t>(mix.left.size()));
    sf_close(file);
    if (written != static_cast<sf_count_t>(mix.left.size())) {
        std::fprintf(stderr, "vornout_bench: writing %s failed\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--count") == 0) {
        return count(std::atoi(argv[2]), argc == 4 ? std::atoi(argv[3]) : kSteadyBlock);
    }
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--write-loud") == 0) {
        const int channels = argc == 5 ? std::atoi(argv[4]) : 2;
        if (channels < 2) {
            std::fprintf(stderr, "vornout_bench: --write-loud needs at least 2 channels, not %s\n", argv[4]);
            return 2;
        }
        return writeLoud(argv[2], std::atof(argv[3]), channels);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerBenchmarks();
    Collector runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    printSummary(runs);
    benchmark::Shutdown();
    return 0;
}
