// Blocks of one case through a built vornout.so, loaded as a host loads it,
// for counting the instructions they take: built for every architecture, run
// under callgrind on x86_64 and under qemu-user with the counter plug-in
// (InsnCount.c) on ARM, by bench/icount.sh.
//
//   vornout_blocks PLUGIN loud|quiet|moving FRAMES_PER_BLOCK
//
// loud: the loud mix at "Vorn" 100 %, the clipper engaged; quiet: the mix
// 30 dB down, the clipper idle; moving: the loud mix while automation sets
// "Vorn" every block, down from 100 % to 0 and back up over the run, so the
// smoothers move and the filter coefficients are recomputed. After a second
// at "Vorn" 100 %, kCountedFrames frames go through countedBlocks(), between
// two marks for the counter.
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "BenchInput.h"

namespace {

using bench::BlockFeeder;

// A multiple of every block size counted; about two seconds.
constexpr int kCountedFrames = 3 << 15;
constexpr int kWarmUpFrames = 48000;

// The counter's marks: a getppid() whose unused arguments it recognises.
constexpr long kMarkTag = 0x76636e74;
constexpr long kMarkStart = 1;
constexpr long kMarkStop = 2;

void mark(long which) {
    syscall(SYS_getppid, kMarkTag, which);
}

enum class Case { kLoud, kQuiet, kMoving };

// Only what runs in here is counted (callgrind --toggle-collect, and the marks).
__attribute__((noinline)) void countedBlocks(BlockFeeder& feeder, Case which, int blocks) {
    mark(kMarkStart);
    for (int i = 0; i < blocks; ++i) {
        if (which == Case::kMoving) {
            const double phase = static_cast<double>(i) / blocks;
            feeder.setVorn(static_cast<float>(std::fabs(2.0 * phase - 1.0)));
        }
        feeder.next();
    }
    mark(kMarkStop);
}

int usage(const char* problem) {
    std::fprintf(stderr,
                 "vornout_blocks: %s\nusage: vornout_blocks PLUGIN loud|quiet|moving FRAMES_PER_BLOCK\n",
                 problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage("three arguments expected");
    const std::string name = argv[2];
    Case which;
    if (name == "loud") {
        which = Case::kLoud;
    } else if (name == "quiet") {
        which = Case::kQuiet;
    } else if (name == "moving") {
        which = Case::kMoving;
    } else {
        return usage(("no case \"" + name + "\"").c_str());
    }
    const int blockSize = std::atoi(argv[3]);
    if (blockSize < 1 || kCountedFrames % blockSize != 0) {
        return usage(("blocks of \"" + std::string(argv[3]) + "\" frames do not divide " +
                      std::to_string(kCountedFrames) + " frames")
                         .c_str());
    }
    try {
        BlockFeeder feeder(argv[1], which == Case::kQuiet ? bench::quietInput() : bench::loudInput(),
                           blockSize);
        feeder.setVorn(1.0f);
        feeder.run(kWarmUpFrames);
        countedBlocks(feeder, which, kCountedFrames / blockSize);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vornout_blocks: %s\n", e.what());
        return 1;
    }
    std::printf("%s: %d frames in blocks of %d\n", name.c_str(), kCountedFrames, blockSize);
    return 0;
}
