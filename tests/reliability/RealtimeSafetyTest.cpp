// What the built plug-in does on a host's audio thread: blocks, MIDI delivery,
// automation and program changes must neither touch the heap nor call the
// system, since either can wait on other threads or the kernel for an
// unbounded time.
//
// Allocations are counted by replacing the allocator in this binary
// (AllocationCounter). System calls are caught with a seccomp filter on a
// thread of its own that traps every call but the signal return and the
// thread's final exit; where seccomp is not available that test skips itself.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "AllocationCounter.h"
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

// Filled by the SIGSYS handler of the trapped audio thread.
std::atomic<int> trappedCalls{0};
std::atomic<int> firstTrappedCall{-1};

void onTrappedCall(int, siginfo_t* info, void*) {
    int expected = -1;
    firstTrappedCall.compare_exchange_strong(expected, info->si_syscall);
    trappedCalls.fetch_add(1);
}

struct TrappedRun {
    AudioWork* work;
    bool filtered = false;
};

void* runTrapped(void* argument) {
    auto* run = static_cast<TrappedRun*>(argument);
    // Allowed: the return from the trap's signal handler, and the raw exit
    // below. Everything else traps, is counted and does not happen.
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigreturn, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_exit, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        return nullptr;  // not filtered: the thread may end normally
    }
    run->filtered = true;
    run->work->run();
    // Leaving through the C library would make system calls of its own; the
    // kernel still wakes pthread_join.
    syscall(SYS_exit, 0);
    return nullptr;
}

TEST(RealtimeSafety, NoSystemCallOnTheAudioPath) {
#ifdef THREADS_UNAVAILABLE
    GTEST_SKIP() << "no second thread, and no seccomp, under this emulator";
#endif
    AudioWork work;
    struct sigaction action {};
    action.sa_sigaction = onTrappedCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGSYS, &action, &previous), 0);

    TrappedRun run{&work};
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, runTrapped, &run), 0);
    pthread_join(thread, nullptr);
    sigaction(SIGSYS, &previous, nullptr);
    if (!run.filtered) GTEST_SKIP() << "seccomp filters are not available here";
    EXPECT_EQ(trappedCalls.load(), 0) << "first system call: " << firstTrappedCall.load();
}

}  // namespace
