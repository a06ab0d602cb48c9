// The slowest block of a long run against the run's mean block, while a host
// automates "Vorn": a block that costs many times the mean (a coefficient
// update landing all at once, say) is what makes a host miss its deadline
// even when the mean is low.
//
//   worst_block
//
// The built plug-in, loaded as a host loads it, takes kBlocks blocks of 64
// frames of the loud mix at 48 kHz through processReplacing, "Vorn" swept
// from 100 % to 0 and back every few seconds in a new value every few blocks,
// each block timed on its own. This machine's other work lands in some blocks
// at random: the same sequence runs kRuns times, each in a fresh instance
// after the same second of warm-up, and each block keeps its shortest time.
// The slowest of those against their mean is the plug-in's own.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <numeric>
#include <vector>

#include "BenchInput.h"

namespace {

constexpr int kBlockSize = 64;
constexpr int kBlocks = 45000;  // one minute
constexpr int kBlocksPerValue = 4;
constexpr int kBlocksPerSweep = 3000;  // four seconds, down and back up
constexpr int kRuns = 7;
constexpr int kWarmUpFrames = 48000;
constexpr double kTargetRatio = 3.0;

float vornAt(int block) {
    const int valueStart = block - block % kBlocksPerValue;
    const double phase = static_cast<double>(valueStart % kBlocksPerSweep) / kBlocksPerSweep;
    return static_cast<float>(std::fabs(2.0 * phase - 1.0));
}

// Each block's time in this run, in nanoseconds, folded into `shortest`.
void run(std::vector<double>& shortest) {
    using Clock = std::chrono::steady_clock;
    bench::BlockFeeder feeder(VORNOUT_PLUGIN, bench::loudInput(), kBlockSize);
    feeder.setVorn(vornAt(0));
    feeder.run(kWarmUpFrames);
    for (int block = 0; block < kBlocks; ++block) {
        if (block % kBlocksPerValue == 0) feeder.setVorn(vornAt(block));
        const Clock::time_point start = Clock::now();
        feeder.next();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        shortest[block] = std::min(shortest[block], ns);
    }
}

}  // namespace

int main() {
    std::vector<double> shortest(kBlocks, std::numeric_limits<double>::infinity());
    try {
        for (int i = 0; i < kRuns; ++i) run(shortest);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worst_block: %s\n", e.what());
        return 1;
    }
    const auto slowest = std::max_element(shortest.begin(), shortest.end());
    const double mean = std::accumulate(shortest.begin(), shortest.end(), 0.0) / kBlocks;
    const int at = static_cast<int>(slowest - shortest.begin());
    std::printf(
        "%d blocks of %d frames (%.0f s at %.0f Hz) through processReplacing, \"Vorn\" swept 100-0-100 %% "
        "every "
        "%.0f s in steps every %d blocks;\neach block's shortest time over %d runs of the same sequence:\n",
        kBlocks, kBlockSize, kBlocks * kBlockSize / bench::kSampleRate, bench::kSampleRate,
        kBlocksPerSweep * kBlockSize / bench::kSampleRate, kBlocksPerValue, kRuns);
    std::printf("  mean block %.0f ns; slowest block %.0f ns (block %d, \"Vorn\" %.1f %%)\n", mean, *slowest,
                at, 100.0 * vornAt(at));
    std::printf("  slowest / mean: %.2f (target under %.0f)\n", *slowest / mean, kTargetRatio);
    return 0;
}
