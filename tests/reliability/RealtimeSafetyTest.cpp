// What the built plug-in does on a host's audio thread: blocks, MIDI delivery,
// automation and program changes must neither touch the heap nor call the
// system, since either can wait on other threads or the kernel for an
// unbounded time.
//
// Allocations are counted by replacing the allocator in this binary
// (AllocationCounter). System calls are caught with a seccomp filter on a
// thread of its own (SyscallTrap); where seccomp is not available that test
// skips itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "tests/common/AllocationCounter.h"
#include "tests/common/SyscallTrap.h"
#include "vsthost/Library.h"

namespace {

constexpr int32_t kBlockSize = 512;
constexpr int kBlocks = 3000;
constexpr int kMaxEvents = 64;

// A host callback that answers the time query from a fixed record and never
// allocates, so that everything counted is the plug-in's.
VstTimeInfo timeInfo() {
    VstTimeInfo time{};
    time.sampleRate = 48000.0;
    time.tempo = 128.0;
    time.ppqPos = 16.0;
    time.timeSigNumerator = 3;
    time.timeSigDenominator = 4;
    time.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid | kVstBarsValid;
    return time;
}

VstIntPtr quietHost(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
    static const VstTimeInfo time = timeInfo();
    if (opcode == audioMasterGetTime) return reinterpret_cast<VstIntPtr>(&time);
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

const vsthost::Library& plugin() {
    static const vsthost::Library library(VORNOUT_PLUGIN);
    return library;
}

// Everything a block loop needs, made before the audio thread starts.
struct AudioWork {
    AEffect* effect = nullptr;
    std::vector<float> in[2], out[2];
    std::vector<VstMidiEvent> midi = std::vector<VstMidiEvent>(kMaxEvents);
    // A VstEvents header followed by room for every event pointer.
    std::vector<void*> list = std::vector<void*>(kMaxEvents + 4);

    AudioWork() {
        effect = plugin().entry()(quietHost);
        for (int c = 0; c < 2; ++c) {
            in[c].resize(4 * kBlockSize);
            out[c].resize(4 * kBlockSize);
            for (size_t i = 0; i < in[c].size(); ++i) in[c][i] = 0.7f * std::sin(0.03f * (c + 1) * i);
        }
        for (int i = 0; i < kMaxEvents; ++i) {
            VstMidiEvent& e = midi[i];
            std::memset(&e, 0, sizeof e);
            e.type = kVstMidiType;
            e.byteSize = sizeof e;
            e.deltaFrames = (i * 37) % (kBlockSize + 40) - 20;  // some early, some late
            e.midiData[0] = static_cast<char>(0x90 + i % 3 * 0x10);
            e.midiData[1] = static_cast<char>(i);
            e.midiData[2] = 64;
        }
    }
    ~AudioWork() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }

    VstEvents* events(int count) {
        auto* header = reinterpret_cast<VstEvents*>(list.data());
        header->numEvents = count;
        header->reserved = 0;
        auto** slots =
            reinterpret_cast<VstMidiEvent**>(reinterpret_cast<char*>(header) + offsetof(VstEvents, events));
        for (int i = 0; i < count; ++i) slots[i] = &midi[i];
        return header;
    }

    // What a host's audio thread does: MIDI before blocks, automation between
    // them, now and then a program change, blocks of varying length, some
    // longer than announced. The first block prepares the effect.
    void run() {
        for (int b = 0; b < kBlocks; ++b) {
            if (b % 3 == 0) {
                effect->dispatcher(effect, effProcessEvents, 0, 0, events(1 + b % kMaxEvents), 0.0f);
            }
            effect->setParameter(effect, b % 2, static_cast<float>(b % 101) / 100.0f);
            if (b % 50 == 25) effect->dispatcher(effect, effSetProgram, 0, (b / 50) % 5, nullptr, 0.0f);
            float* ins[] = {in[0].data(), in[1].data()};
            float* outs[] = {out[0].data(), out[1].data()};
            const int32_t frames = b % 97 == 0 ? 4 * kBlockSize : 1 + (b * 131) % kBlockSize;
            effect->processReplacing(effect, ins, outs, frames);
            effect->getParameter(effect, b % 2);
        }
    }
};

TEST(RealtimeSafety, CountingSeesThePluginsAllocations) {
    // The first state chunk grows the plug-in's buffer: a heap allocation in
    // the plug-in's own C++ runtime, which the counter must see.
    AEffect* effect = plugin().entry()(quietHost);
    ASSERT_NE(effect, nullptr);
    void* data = nullptr;
    allocations::arm();
    effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    const allocations::Counts counts = allocations::disarm();
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_GT(counts.allocations, 0u);
}

TEST(RealtimeSafety, NoAllocationOnTheAudioPath) {
    AudioWork work;
    allocations::arm();
    work.run();
    const allocations::Counts counts = allocations::disarm();
    EXPECT_EQ(counts.allocations, 0u) << "last one of " << counts.lastSize << " bytes";
    EXPECT_EQ(counts.releases, 0u);
}

TEST(RealtimeSafety, NoSystemCallOnTheAudioPath) {
#ifdef THREADS_UNAVAILABLE
    GTEST_SKIP() << "no second thread, and no seccomp, under this emulator";
#endif
    AudioWork work;
    auto run = [&work] { work.run(); };
    const syscalls::TrapResult trapped = syscalls::runTrapped(run);
    if (!trapped.filtered) GTEST_SKIP() << "seccomp filters are not available here";
    EXPECT_EQ(trapped.calls, 0) << "first system call: " << trapped.firstCall;
}

}  // namespace
