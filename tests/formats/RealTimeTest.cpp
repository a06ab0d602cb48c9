// On the audio thread every edition neither allocates, locks nor calls the
// system: in steady state, with a parameter change before every block through
// the format's own audio-thread path, in blocks of 1, 64 and 4096 frames, the
// first block after switching on included. The host side of each edition is
// sized beforehand, so what is counted or trapped is the plug-in's.
#include <array>
#include <cstdint>
#include <vector>

#include "Audio.h"
#include "EditionTest.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/SyscallTrap.h"

namespace formats {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kLongestBlock = 4096;
// Block sizes, and how many blocks of each.
constexpr std::array<std::array<int32_t, 2>, 3> kRuns = {{{1, 3000}, {64, 300}, {kLongestBlock, 12}}};

// Everything the block loop touches, made before it starts.
class AudioWork {
public:
    explicit AudioWork(Edition& edition)
        : edition_(edition), buffers_(4, std::vector<float>(kLongestBlock, 0.25f)) {
        activate(edition, kSampleRate, kLongestBlock);
    }
    ~AudioWork() { edition_.plugin().stop(); }

    // Blocks from the first after switching on, with a value for one
    // parameter or another before each, sweeping their ranges.
    void operator()() {
        float* in[] = {buffers_[0].data(), buffers_[1].data()};
        float* out[] = {buffers_[2].data(), buffers_[3].data()};
        int64_t position = 0;
        int n = 0;
        for (const auto& [frames, blocks] : kRuns) {
            for (int b = 0; b < blocks; ++b, ++n) {
                const int param = n % vornout::kNumParams;
                const vornout::ParamRow& row = vornout::kParamTable[param];
                const double plain = row.minValue + (row.maxValue - row.minValue) * (n % 17) / 16.0;
                edition_.send(param, edition_.toFormat(param, plain));
                // The format's bypass switch too, now and then, fading both ways.
                if (n % 64 == 0 && edition_.hasBypass()) edition_.sendBypass(n % 128 == 0);
                edition_.plugin().process(in, out, frames, position);
                position += frames;
            }
        }
    }

private:
    Edition& edition_;
    std::vector<std::vector<float>> buffers_;
};

class RealTime : public EditionTest {};

TEST_P(RealTime, NoAllocation) {
    const auto edition = open();
    AudioWork work(*edition);
    allocations::arm();
    work();
    const allocations::Counts counts = allocations::disarm();
    EXPECT_EQ(counts.allocations, 0u) << "last one of " << counts.lastSize << " bytes";
    EXPECT_EQ(counts.releases, 0u);
}

TEST_P(RealTime, NoSystemCall) {
#ifdef THREADS_UNAVAILABLE
    GTEST_SKIP() << "no second thread, and no seccomp, under this emulator";
#endif
    const auto edition = open();
    AudioWork work(*edition);
    const syscalls::TrapResult trapped = syscalls::runTrapped(work);
    if (!trapped.filtered) GTEST_SKIP() << "seccomp filters are not available here";
    EXPECT_EQ(trapped.calls, 0) << "first system call: " << trapped.firstCall;
}

VORNOUT_FOR_EACH_EDITION(RealTime);

}  // namespace
}  // namespace formats
