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
// two marks for the counter, the first of which tells it where the plug-in's
// code lies.
#include <link.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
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

// The addresses of a loaded library's code, from its first instruction to
// past its last.
struct CodeRange {
    uintptr_t start = 0, end = 0;
};

CodeRange codeOf(const char* path) {
    struct Search {
        char wanted[PATH_MAX];
        CodeRange found;
    } search;
    if (!realpath(path, search.wanted)) throw std::runtime_error(std::string("no file ") + path);
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            Search& s = *static_cast<Search*>(data);
            char name[PATH_MAX];
            if (!info->dlpi_name || !realpath(info->dlpi_name, name) || std::strcmp(name, s.wanted) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
                const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                const uintptr_t end = start + segment.p_memsz;
                if (s.found.end == 0 || start < s.found.start) s.found.start = start;
                if (end > s.found.end) s.found.end = end;
            }
            return 1;
        },
        &search);
    if (search.found.end == 0) throw std::runtime_error(std::string(path) + " is not loaded");
    return search.found;
}

void mark(long which, CodeRange code = {}) {
    syscall(SYS_getppid, kMarkTag, which, code.start, code.end);
}

enum class Case { kLoud, kQuiet, kMoving };

// Only what runs in here is counted (callgrind --toggle-collect, and the marks).
__attribute__((noinline)) void countedBlocks(BlockFeeder& feeder, CodeRange plugin, Case which, int blocks) {
    mark(kMarkStart, plugin);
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
        countedBlocks(feeder, codeOf(argv[1]), which, kCountedFrames / blockSize);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vornout_blocks: %s\n", e.what());
        return 1;
    }
    std::printf("%s: %d frames in blocks of %d\n", name.c_str(), kCountedFrames, blockSize);
    return 0;
}
