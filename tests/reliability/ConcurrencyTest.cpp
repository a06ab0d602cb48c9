// The plug-in as a host with several threads drives it: one thread processes
// blocks without pause while others move parameters, select programs, save and
// restore the state and read values and texts. Run under the thread sanitizer
// too. The host's own duties are kept: chunk requests stay on one thread, and
// MIDI is delivered on the audio thread between blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FromTable.h"
#include "effect/VornOut.h"
#include "host/HostRecord.h"

namespace {

constexpr int kControlIterations = 4000;
// The threads keep pace with each other, about this many calls of each
// control thread per block, neither side more than kSlack blocks ahead: with
// more threads than cores the calls would otherwise come in bursts while the
// blocks wait for a core, and the other way round.
constexpr int kCallsPerBlock = 4;
constexpr int kSlack = 4;
constexpr int kControlThreads = 4;
constexpr int32_t kFrames = 512;
using vornout::kNumParams;

// Program changes and successful restores, counted on either side of the
// request: `started` before the call, `finished` after it returns.
struct RequestCount {
    std::atomic<uint64_t> started{0};
    std::atomic<uint64_t> finished{0};
};

// VornOut that counts its resets and notes, at each, how many requests had
// started by then.
class CountingVornOut : public vornout::VornOut {
public:
    explicit CountingVornOut(const RequestCount& requests) : requests_(requests) {}

    void reset() override {
        ++resets;
        startedAtLastReset = requests_.started.load(std::memory_order_acquire);
        vornout::VornOut::reset();
    }

    // Audio thread only (and the first block's prepare).
    uint64_t resets = 0;
    uint64_t startedAtLastReset = 0;

private:
    const RequestCount& requests_;
};

VstTimeInfo hostTime() {
    VstTimeInfo time{};
    time.sampleRate = 44100.0;
    time.tempo = 120.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = kVstTempoValid | kVstTimeSigValid | kVstTransportPlaying;
    return time;
}

VstIntPtr hostCallback(AEffect*, int32_t opcode, int32_t, VstIntPtr, void*, float) {
    static const VstTimeInfo time = hostTime();
    if (opcode == audioMasterGetTime) return reinterpret_cast<VstIntPtr>(&time);
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Normalised values the writers store, and with them every value a cell may
// hold: anything else read back would be torn or invented.
const float kWritten[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f};
const float kOutOfRange[] = {-0.5f, 1.5f, -1e30f, 1e30f, std::nanf("")};

struct Allowed {
    std::set<float> values[kNumParams];
    std::set<std::string> texts[kNumParams];

    explicit Allowed(const vornout::VornOut& fx) {
        for (int p = 0; p < kNumParams; ++p) {
            values[p].insert(std::begin(kWritten), std::end(kWritten));
            for (const rux::Program& program : fx.programs) {
                values[p].insert(fx.params[p].toNormalized(program.values[p]));
            }
            for (float v : values[p]) texts[p].insert(fx.params[p].formatValue(fx.params[p].toPlain(v)));
        }
    }
};

struct Failures {
    std::atomic<int> count{0};
    std::string first;  // written once, by whoever fails first
    std::atomic_flag taken = ATOMIC_FLAG_INIT;

    void add(const std::string& what) {
        if (!taken.test_and_set()) first = what;
        ++count;
    }
};

VstIntPtr dispatch(AEffect* effect, int32_t opcode, int32_t index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

float floatAt(const uint8_t* p) {
    uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

TEST(Concurrency, BlocksRunWhileOtherThreadsMoveSaveRestoreAndRead) {
    RequestCount requests;
    auto made = std::make_unique<CountingVornOut>(requests);
    CountingVornOut& fx = *made;
    const Allowed allowed(fx);
    AEffect* effect = rux::vst2::createHostRecord(std::move(made), hostCallback);
    ASSERT_NE(effect, nullptr);

    // Chunks to restore, saved from a second instance at known values.
    std::vector<std::vector<uint8_t>> chunks;
    {
        AEffect* source = rux::vst2::createHostRecord(std::make_unique<vornout::VornOut>(), nullptr);
        for (size_t i = 0; i < std::size(kWritten); ++i) {
            for (int p = 0; p < kNumParams; ++p)
                source->setParameter(source, p, kWritten[(i + 3 * p) % std::size(kWritten)]);
            void* data = nullptr;
            const VstIntPtr size = dispatch(source, effGetChunk, 0, 0, &data);
            chunks.emplace_back(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        }
        dispatch(source, effClose);
    }
    const std::vector<uint8_t> damaged(chunks[0].begin(), chunks[0].begin() + 20);

    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    for (int32_t i = 0; i < kFrames; ++i) {
        inL[i] = 0.8f * std::sin(0.05f * static_cast<float>(i));
        inR[i] = 0.9f * std::sin(0.013f * static_cast<float>(i));
    }
    float* ins[] = {inL.data(), inR.data()};
    float* outs[] = {outL.data(), outR.data()};
    // The first block prepares, and preparing resets: not part of the count.
    effect->processReplacing(effect, ins, outs, kFrames);
    fx.resets = 0;

    Failures failures;
    std::atomic<uint64_t> blocks{0};
    std::atomic<int> progress[kControlThreads] = {};  // calls made so far; kControlIterations when done
    uint64_t requiredResets = 0, blockResets = 0;
    uint64_t overlapped = 0;  // blocks during which a request completed
    // A control thread waits while it is ahead of the blocks,
    auto pace = [&](int thread, int iteration) {
        progress[thread].store(iteration, std::memory_order_release);
        while (blocks.load(std::memory_order_acquire) + kSlack <
               static_cast<uint64_t>(iteration / kCallsPerBlock)) {
            std::this_thread::yield();
        }
    };
    auto done = [&](int thread) { progress[thread].store(kControlIterations, std::memory_order_release); };
    // and the audio thread while it is ahead of the slowest control thread.
    auto slowest = [&] {
        int least = kControlIterations;
        for (const std::atomic<int>& p : progress) least = std::min(least, p.load(std::memory_order_acquire));
        return least;
    };

    std::thread audio([&] {
        uint64_t covered = 0;  // requests started by the last reset; no later one was consumed yet
        int note = 0;
        // Two more blocks once the control threads are done take their last requests.
        int blocksAfterControl = 0;
        while (blocksAfterControl < 2) {
            while (slowest() < kControlIterations &&
                   static_cast<uint64_t>(slowest() / kCallsPerBlock + kSlack) <
                       blocks.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
            if (slowest() == kControlIterations) ++blocksAfterControl;
            const uint64_t finished = requests.finished.load(std::memory_order_acquire);
            // A request that finished before this block and started after the
            // last reset has raised a flag that no block has taken yet.
            const bool mustReset = finished > covered;
            const uint64_t before = fx.resets;

            VstMidiEvent midi{};
            midi.type = kVstMidiType;
            midi.byteSize = sizeof midi;
            midi.deltaFrames = note % (2 * kFrames);
            midi.midiData[0] = static_cast<char>(0x90);
            midi.midiData[1] = static_cast<char>(note++ % 128);
            midi.midiData[2] = 100;
            VstEvents events{};
            events.numEvents = 1;
            events.events[0] = reinterpret_cast<VstEvent*>(&midi);
            if (dispatch(effect, effProcessEvents, 0, 0, &events) != 1) failures.add("MIDI refused");

            effect->processReplacing(effect, ins, outs, kFrames);
            if (requests.finished.load(std::memory_order_acquire) != finished) ++overlapped;
            blocks.fetch_add(1, std::memory_order_acq_rel);
            const uint64_t resets = fx.resets - before;
            blockResets += resets;
            if (resets > 1)
                failures.add("block " + std::to_string(blocks.load()) + " reset " + std::to_string(resets) +
                             " times");
            if (mustReset) {
                ++requiredResets;
                if (resets == 0)
                    failures.add("block " + std::to_string(blocks.load()) + " missed a requested reset");
            }
            if (resets == 1) covered = fx.startedAtLastReset;
            for (int32_t i = 0; i < kFrames; ++i) {
                if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) {
                    failures.add("non-finite output in block " + std::to_string(blocks.load()));
                    break;
                }
            }
        }
    });

    std::thread parameters([&] {
        for (int i = 0; i < kControlIterations; ++i) {
            pace(0, i);
            const float value = i % 7 == 6 ? kOutOfRange[(i / 7) % std::size(kOutOfRange)]
                                           : kWritten[i % std::size(kWritten)];
            effect->setParameter(effect, i % kNumParams, value);
        }
        done(0);
    });

    std::thread programs([&] {
        for (int i = 0; i < kControlIterations; ++i) {
            pace(1, i);
            // -1 and the index past the last are refused and request nothing.
            const int32_t program = i % (fx.numPrograms() + 2) - 1;
            const bool valid = program >= 0 && program < fx.numPrograms();
            if (valid) requests.started.fetch_add(1, std::memory_order_acq_rel);
            if (dispatch(effect, effSetProgram, 0, program) != 0) failures.add("effSetProgram answered");
            if (valid) requests.finished.fetch_add(1, std::memory_order_acq_rel);
        }
        done(1);
    });

    // Every chunk request on this one thread: a host must not overlap two.
    std::thread state([&] {
        for (int i = 0; i < kControlIterations; ++i) {
            pace(2, i);
            void* data = nullptr;
            const VstIntPtr size = dispatch(effect, effGetChunk, i % 2, 0, &data);
            const auto* bytes = static_cast<const uint8_t*>(data);
            if (size != static_cast<VstIntPtr>(fromtable::chunk::kBytes) ||
                std::memcmp(bytes, "RUXP", 4) != 0) {
                failures.add("chunk of " + std::to_string(size) + " bytes, not the table's " +
                             std::to_string(fromtable::chunk::kBytes));
                continue;
            }
            // Each entry's plain and normalised value from one read of the cell.
            for (int p = 0; p < kNumParams; ++p) {
                const float plain = floatAt(bytes + fromtable::chunk::plainAt(p));
                const float normalised = floatAt(bytes + fromtable::chunk::plainAt(p) + 4);
                if (allowed.values[p].count(normalised) == 0 || plain != fx.params[p].toPlain(normalised)) {
                    failures.add(std::string("chunk holds ") + vornout::kParamTable[p].id + " " +
                                 std::to_string(plain) + " / " + std::to_string(normalised));
                }
            }
            if (i % 5 == 4) {
                if (dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(damaged.size()),
                             const_cast<uint8_t*>(damaged.data())) != 0) {
                    failures.add("a damaged chunk was accepted");
                }
                continue;
            }
            const std::vector<uint8_t>& chunk = chunks[i % chunks.size()];
            requests.started.fetch_add(1, std::memory_order_acq_rel);
            const VstIntPtr restored =
                dispatch(effect, effSetChunk, i % 2, static_cast<VstIntPtr>(chunk.size()),
                         const_cast<uint8_t*>(chunk.data()));
            requests.finished.fetch_add(1, std::memory_order_acq_rel);
            if (restored != 1) failures.add("a saved chunk was refused");
        }
        done(2);
    });

    std::thread readers([&] {
        char text[256];
        for (int i = 0; i < kControlIterations; ++i) {
            pace(3, i);
            const int p = i % kNumParams;
            const float value = effect->getParameter(effect, p);
            if (allowed.values[p].count(value) == 0) failures.add("read " + std::to_string(value));
            std::memset(text, 0x55, sizeof text);
            dispatch(effect, effGetParamDisplay, p, 0, text);
            if (std::memchr(text, 0, 32) == nullptr || allowed.texts[p].count(text) == 0) {
                failures.add(std::string("display text ") + std::string(text, 32));
            }
            const VstIntPtr program = dispatch(effect, effGetProgram);
            if (program < 0 || program >= fx.numPrograms())
                failures.add("program " + std::to_string(program));
            dispatch(effect, effGetProgramName, 0, 0, text);
            if (std::memchr(text, 0, 25) == nullptr) failures.add("program name without NUL");
        }
        done(3);
    });

    parameters.join();
    programs.join();
    state.join();
    readers.join();
    audio.join();

    EXPECT_EQ(failures.count.load(), 0) << "first: " << failures.first;
    // Every reset answered a request; several requests between two blocks share one.
    EXPECT_LE(blockResets, requests.finished.load());
    // The check above had something to check.
    EXPECT_GT(requiredResets, 0u);
    std::printf(
        "%llu blocks (%llu with a request completing during them), %llu requests, %llu resets, "
        "%llu of them required by the count\n",
        static_cast<unsigned long long>(blocks.load()), static_cast<unsigned long long>(overlapped),
        static_cast<unsigned long long>(requests.finished.load()),
        static_cast<unsigned long long>(blockResets), static_cast<unsigned long long>(requiredResets));
    EXPECT_EQ(dispatch(effect, effClose), 0);
}

}  // namespace
