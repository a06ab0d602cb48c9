// What a plug-in binary leaves on the heap per load and unload: hosts unload
// plug-ins (scanners in process, or a library whose last instance closed)
// and load them again, so every cycle must give back what the library took,
// its runtime's allocations included.
#pragma once

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>

// Runs `cycle` (load, use, unload) a few times for the loader's own
// bookkeeping to settle, then 300 times more, and checks that the heap in
// use grew by no more than the few bytes the loader keeps per load.
template <class Cycle>
void expectUnloadingGivesTheHeapBack(Cycle cycle) {
    for (int i = 0; i < 3 && !testing::Test::HasFatalFailure(); ++i) cycle();
    constexpr int kCycles = 300;
    constexpr int64_t kBytesPerCycle = 64;
    const int64_t before = static_cast<int64_t>(mallinfo2().uordblks);
    for (int i = 0; i < kCycles && !testing::Test::HasFatalFailure(); ++i) cycle();
    const int64_t grown = static_cast<int64_t>(mallinfo2().uordblks) - before;
    EXPECT_LE(grown, kCycles * kBytesPerCycle) << grown / kCycles << " bytes per cycle";
    std::printf("heap growth per load and unload: %lld bytes\n", static_cast<long long>(grown / kCycles));
}
