// What each format lets a host do on another thread while a block runs, done
// while an audio thread processes with parameter changes through the
// format's own path; run under the thread sanitizer (the tsan preset), which
// reports any data race between the two. Elsewhere it checks that the sound
// stays finite.
#include <atomic>
#include <thread>
#include <vector>

#include "Audio.h"
#include "EditionTest.h"

namespace formats {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 64;
constexpr int kBlocks = 3000;

class Concurrency : public EditionTest {};

TEST_P(Concurrency, ControlThreadCallsBesideTheAudioThread) {
#ifdef THREADS_UNAVAILABLE
    GTEST_SKIP() << "no second thread under this emulator";
#endif
    const auto edition = open();
    activate(*edition, kSampleRate, kBlock);
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread control([&] {
        for (int round = 0; !done.load(); ++round) {
            edition->callFromControlThread(round);
            rounds.store(round + 1);
        }
    });
    Stereo in = testSignal(kBlock, kSampleRate);
    Stereo out{std::vector<float>(kBlock), std::vector<float>(kBlock)};
    bool finite = true;
    // Until the control thread has made a few rounds, however slow it is.
    for (int b = 0; b < kBlocks || rounds.load() < 3; ++b) {
        const int param = b % vornout::kNumParams;
        const vornout::ParamRow& row = vornout::kParamTable[param];
        edition->send(param,
                      edition->toFormat(param, row.minValue + (row.maxValue - row.minValue) * (b % 9) / 8.0));
        float* ins[] = {in.left.data(), in.right.data()};
        float* outs[] = {out.left.data(), out.right.data()};
        edition->plugin().process(ins, outs, kBlock, static_cast<int64_t>(b) * kBlock);
        finite = finite && allFinite(out);
    }
    done.store(true);
    control.join();
    edition->plugin().stop();
    EXPECT_TRUE(finite);
}

VORNOUT_FOR_EACH_EDITION(Concurrency);

}  // namespace
}  // namespace formats
