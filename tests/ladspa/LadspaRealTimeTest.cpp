// On the audio thread the LADSPA edition neither allocates, locks nor calls
// the system: from the first block after activate, with every control
// moved before every block, in blocks of 1, 64 and 4096 frames. The host
// side is made beforehand, so what is counted or trapped is the plug-in's.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "LadspaHost.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/SyscallTrap.h"

namespace {

constexpr unsigned long kSampleRate = 48000;
constexpr unsigned long kLongestBlock = 4096;
// Block lengths, and how many blocks of each.
constexpr std::array<std::array<unsigned long, 2>, 3> kRuns = {{{1, 3000}, {64, 300}, {kLongestBlock, 12}}};

class AudioWork {
public:
    AudioWork() : instance_(kSampleRate), buffers_(4, std::vector<float>(kLongestBlock, 0.25f)) {
        instance_.connectAudio(buffers_[0].data(), buffers_[1].data(), buffers_[2].data(),
                               buffers_[3].data());
        instance_.activate();
        instance_.set(ladspatest::defaults());
    }
    bool valid() const { return instance_.valid(); }

    // Blocks from the first after activate, a parameter swept across its
    // range (and a little beyond) before each.
    void operator()() {
        int n = 0;
        for (const auto& [frames, blocks] : kRuns) {
            for (unsigned long b = 0; b < blocks; ++b, ++n) {
                const int param = n % vornout::kNumParams;
                const vornout::ParamRow& row = vornout::kParamTable[param];
                instance_.control(param) =
                    row.minValue + (row.maxValue - row.minValue) * (n % 19 - 1) / 16.0f;
                instance_.run(frames);
            }
        }
    }

private:
    ladspatest::Instance instance_;
    std::vector<std::vector<float>> buffers_;
};

TEST(LadspaRealTime, NoAllocation) {
    AudioWork work;
    ASSERT_TRUE(work.valid());
    allocations::arm();
    work();
    const allocations::Counts counts = allocations::disarm();
    EXPECT_EQ(counts.allocations, 0u) << "last one of " << counts.lastSize << " bytes";
    EXPECT_EQ(counts.releases, 0u);
}

TEST(LadspaRealTime, NoSystemCall) {
#ifdef THREADS_UNAVAILABLE
    GTEST_SKIP() << "no second thread, and no seccomp, under this emulator";
#endif
    AudioWork work;
    ASSERT_TRUE(work.valid());
    const syscalls::TrapResult trapped = syscalls::runTrapped(work);
    if (!trapped.filtered) GTEST_SKIP() << "seccomp filters are not available here";
    EXPECT_EQ(trapped.calls, 0) << "first system call: " << trapped.firstCall;
}

}  // namespace
