// processReplacing as a host sees it: the host calls it makes, the buffers it
// writes, when program changes take effect, and the floating-point mode it
// runs in and leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "FpControl.h"
#include "PluginHarness.h"

using plugintest::open;
using plugintest::processed;
using plugintest::Stereo;
using plugintest::testSignal;
using vsthost::HostCallbackLog;
using vsthost::Instance;

namespace {

// The request mask of the plug-in's time query: musical position, tempo, bars,
// cycle and time signature.
constexpr VstIntPtr kTimeRequest =
    kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;

TEST(Process, AsksForTheTimeOncePerBlockAndNothingElse) {
    ASSERT_EQ(kTimeRequest, 0x3e00);
    Instance instance = open();
    instance.setSampleRate(48000.0f);
    instance.setBlockSize(512);
    instance.resume();
    instance.log().clear();

    for (int32_t frames : {1, 64, 512, 4096, 3}) {
        Stereo in = testSignal(frames);
        processed(instance, in);
    }
    const auto& calls = instance.log().calls();
    ASSERT_EQ(calls.size(), 5u);
    for (const vsthost::HostCall& call : calls) {
        EXPECT_EQ(call.effect, &instance.effect());
        EXPECT_EQ(call.opcode, audioMasterGetTime);
        EXPECT_EQ(call.index, 0);
        EXPECT_EQ(call.value, kTimeRequest);
        EXPECT_EQ(call.ptr, nullptr);
        EXPECT_EQ(call.opt, 0.0f);
    }
}

TEST(Process, BlocksWithoutFramesDoNothing) {
    Instance instance = open();
    instance.log().clear();
    Stereo in = testSignal(64);
    Stereo out(64, 7.0f);
    for (int32_t frames : {0, -1, std::numeric_limits<int32_t>::min()}) {
        instance.process(in.channels(), out.channels(), frames);
    }
    EXPECT_EQ(out.left, std::vector<float>(64, 7.0f));
    EXPECT_EQ(out.right, std::vector<float>(64, 7.0f));
    EXPECT_TRUE(instance.log().calls().empty());
}

TEST(Process, OutputDoesNotDependOnTheTransportAnswer) {
    VstTimeInfo partial{};
    partial.flags = kVstTempoValid | kVstTransportPlaying;
    partial.tempo = 87.0;
    partial.samplePos = 1e6;
    partial.ppqPos = 1234.5;  // not flagged valid
    VstTimeInfo full{};
    full.flags = 0xFFFF;
    full.tempo = 174.0;
    full.ppqPos = 3.25;
    full.timeSigNumerator = 7;
    full.timeSigDenominator = 8;
    VstTimeInfo odd{};
    odd.flags = kVstTempoValid | kVstTimeSigValid;
    odd.tempo = 0.0;
    odd.timeSigDenominator = 0;

    std::optional<Stereo> reference;
    for (const std::optional<VstTimeInfo>& answer :
         {std::optional<VstTimeInfo>(), std::optional(partial), std::optional(full), std::optional(odd)}) {
        HostCallbackLog log;
        log.timeInfo = answer;
        Instance instance = open(log);
        Stereo in = testSignal(1024);
        Stereo out = processed(instance, in);
        EXPECT_EQ(instance.log().count(audioMasterGetTime), 1u);
        if (!reference) {
            reference = out;
            continue;
        }
        EXPECT_EQ(out.left, reference->left);
        EXPECT_EQ(out.right, reference->right);
    }
}

TEST(Process, MidiIsTakenButNeitherChangesTheAudioNorComesBack) {
    // More events than the queue holds, in no order, with sysex and null entries
    // among them; the effect ignores MIDI and sends none.
    std::vector<VstMidiEvent> notes(1500);
    for (size_t i = 0; i < notes.size(); ++i) {
        notes[i].type = kVstMidiType;
        notes[i].byteSize = sizeof(VstMidiEvent);
        notes[i].deltaFrames = static_cast<int32_t>((i * 37) % 700) - 50;  // negative and past the block too
        notes[i].midiData[0] = static_cast<char>(0x90 | (i % 16));
        notes[i].midiData[1] = 60;
        notes[i].midiData[2] = 100;
    }
    VstMidiSysexEvent sysex{};
    sysex.type = kVstSysExType;
    sysex.byteSize = sizeof sysex;
    std::vector<VstEvent*> pointers;
    pointers.push_back(reinterpret_cast<VstEvent*>(&sysex));
    pointers.push_back(nullptr);
    for (VstMidiEvent& note : notes) pointers.push_back(reinterpret_cast<VstEvent*>(&note));
    // VstEvents is followed by as many pointers as it announces.
    std::vector<VstIntPtr> list(2 + pointers.size());
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = static_cast<int32_t>(pointers.size());
    std::memcpy(events->events, pointers.data(), pointers.size() * sizeof(VstEvent*));

    Instance withMidi = open();
    Instance without = open();
    EXPECT_EQ(withMidi.dispatch(effProcessEvents, 0, 0, events), 1);
    EXPECT_EQ(withMidi.dispatch(effProcessEvents, 0, 0, events), 1);  // onto a full queue
    Stereo in = testSignal(512);
    const Stereo a = processed(withMidi, in);
    const Stereo b = processed(without, in);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(withMidi.log().count(audioMasterProcessEvents), 0u);
}

TEST(Process, InPlaceSeparateAndNullBuffersGiveTheSameResult) {
    const int32_t n = 512;
    Stereo signal = testSignal(n);
    Stereo reference = processed(open(), signal);
    ASSERT_NE(reference.left, signal.left);

    {  // in place
        Stereo buffers = signal;
        open().process(buffers.channels(), buffers.channels(), n);
        EXPECT_EQ(buffers.left, reference.left);
        EXPECT_EQ(buffers.right, reference.right);
    }
    {  // in place with the channels crossed: both inputs are read before either output is written
        Stereo buffers = signal;
        float* in[] = {buffers.left.data(), buffers.right.data()};
        float* out[] = {buffers.right.data(), buffers.left.data()};
        open().process(in, out, n);
        EXPECT_EQ(buffers.right, reference.left);
        EXPECT_EQ(buffers.left, reference.right);
    }
    {  // separate outputs holding garbage
        Stereo in = signal;
        Stereo out(n, std::numeric_limits<float>::quiet_NaN());
        open().process(in.channels(), out.channels(), n);
        EXPECT_EQ(out.left, reference.left);
        EXPECT_EQ(out.right, reference.right);
    }
    {  // a null output channel is left alone, the other one is written
        Stereo in = signal;
        std::vector<float> only(n, 7.0f);
        float* leftOnly[] = {only.data(), nullptr};
        open().process(in.channels(), leftOnly, n);
        EXPECT_EQ(only, reference.left);
        float* rightOnly[] = {nullptr, only.data()};
        open().process(in.channels(), rightOnly, n);
        EXPECT_EQ(only, reference.right);
        float* none[] = {nullptr, nullptr};
        open().process(in.channels(), none, n);
        EXPECT_EQ(in.left, signal.left);
        EXPECT_EQ(in.right, signal.right);
    }
    {  // no input array: silence in, silence out
        Stereo out(n, 7.0f);
        open().process(nullptr, out.channels(), n);
        EXPECT_EQ(out.left, std::vector<float>(n, 0.0f));
        EXPECT_EQ(out.right, std::vector<float>(n, 0.0f));
    }
}

TEST(Process, ProgramChangeTakesEffectAtTheNextBlock) {
    // "No Vorn" at 0 dB is an exact pass-through once the amount is 0; a
    // program change jumps there at once, a parameter move glides.
    Instance changed = open();
    Instance moved = open();
    for (Instance* instance : {&changed, &moved}) {
        Stereo warm = testSignal(1024);
        processed(*instance, warm);
    }
    changed.setProgram(4);
    moved.setParameter(1, 0.0f);
    Stereo next = testSignal(256, 1024);
    const Stereo afterChange = processed(changed, next);
    EXPECT_EQ(afterChange.left, next.left);
    EXPECT_EQ(afterChange.right, next.right);
    const Stereo afterMove = processed(moved, next);
    EXPECT_NE(afterMove.left[0], next.left[0]);

    // "Max Vorn" after a running block sounds like a fresh instance that starts on it.
    Instance running = open();
    Stereo warm = testSignal(700);
    processed(running, warm);
    running.setProgram(3);
    Instance fresh = open();
    fresh.setProgram(3);
    const Stereo a = processed(running, next);
    const Stereo b = processed(fresh, next);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(Process, CopesWithBlocksLongerThanAnnouncedAndNewRates) {
    Instance instance = open();
    instance.setBlockSize(64);
    instance.resume();
    Stereo in = testSignal(8192);
    Stereo out = processed(instance, in);
    EXPECT_TRUE(std::all_of(out.left.begin(), out.left.end(), [](float x) { return std::isfinite(x); }));
    EXPECT_GT(*std::max_element(out.left.begin(), out.left.end()), 0.1f);

    for (float rate : {8000.0f, 48000.0f, 192000.0f}) {
        instance.suspend();
        instance.setSampleRate(rate);
        instance.resume();
        out = processed(instance, in);
        EXPECT_TRUE(std::all_of(out.right.begin(), out.right.end(), [](float x) { return std::isfinite(x); }))
            << rate;
    }
}

uint32_t bitsOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    return bits;
}

TEST(Process, ResultsBelowTheNormalRangeAreFlushedToZero) {
    // At "No Vorn" every output sample is the gain times the input. At -12 dB
    // the gain takes the smallest normal inputs below the normal range, where
    // flush-to-zero gives exactly 0; a little larger inputs still come out.
    if (!fpcontrol::flushToZeroHonoured()) GTEST_SKIP() << "flush-to-zero is not emulated here";
    Instance instance = open();
    instance.setProgram(4);
    instance.setParameter(0, 0.0f);
    Stereo silence(44100);
    processed(instance, silence);  // the gain settles at -12 dB

    const float tiny[] = {1e-38f, -1.1e-38f, std::numeric_limits<float>::min(), 4e-38f};
    Stereo in(256);
    for (int32_t i = 0; i < in.frames(); ++i) {
        in.left[i] = tiny[i % 4];
        in.right[i] = i % 2 ? 1e-36f : -1e-36f;
    }
    const Stereo out = processed(instance, in);
    const float gain = std::pow(10.0f, -0.6f);
    for (int32_t i = 0; i < in.frames(); ++i) {
        // By bit pattern: a comparison here could itself treat a subnormal as 0.
        ASSERT_EQ(bitsOf(out.left[i]) & 0x7FFFFFFFu, 0u) << i << ": " << out.left[i];
        ASSERT_NEAR(out.right[i] / in.right[i], gain, 1e-3f) << i;
    }
}

// Inputs below the normal range count as zero, on every architecture: at
// "Max Vorn" the chain's gains would raise those just below it into the normal
// range, which ARM's flush mode never lets them reach.
TEST(Process, InputsBelowTheNormalRangeCountAsZero) {
    if (!fpcontrol::flushToZeroHonoured()) GTEST_SKIP() << "flush-to-zero is not emulated here";
    Instance instance = open();
    instance.setProgram(3);
    Stereo silence(44100);
    processed(instance, silence);  // every state settles at zero

    const float subnormal[] = {1.1e-38f, -1.0e-38f, 5e-39f, -std::numeric_limits<float>::denorm_min()};
    Stereo in(4096);
    for (int32_t i = 0; i < in.frames(); ++i) {
        in.left[i] = subnormal[i % 4];
        in.right[i] = -subnormal[(i + 1) % 4];
    }
    const Stereo out = processed(instance, in);
    for (int32_t i = 0; i < in.frames(); ++i) {
        ASSERT_EQ(bitsOf(out.left[i]) & 0x7FFFFFFFu, 0u) << i << ": " << out.left[i];
        ASSERT_EQ(bitsOf(out.right[i]) & 0x7FFFFFFFu, 0u) << i << ": " << out.right[i];
    }
}

TEST(Process, CallersFloatingPointModeSurvivesABlock) {
    const int roundings[] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    const uint64_t original = fpcontrol::read();
    const int originalRounding = std::fegetround();  // on x86_64 also the x87 unit's, which read() leaves out
    Instance instance = open();
    for (bool flushing : {false, true}) {
        for (int rounding : roundings) {
            ASSERT_EQ(std::fesetround(rounding), 0);
            uint64_t mode = fpcontrol::read();
            mode = flushing ? mode | fpcontrol::kFlushToZero : mode & ~fpcontrol::kFlushToZero;
            fpcontrol::write(mode);
            const uint64_t before = fpcontrol::modes();

            Stereo in = testSignal(256);
            Stereo out(256);
            instance.process(in.channels(), out.channels(), 256);
            const uint64_t after = fpcontrol::modes();
            const int roundingAfter = std::fegetround();
            std::fesetround(originalRounding);
            fpcontrol::write(original);

            EXPECT_EQ(after, before) << std::hex << "rounding " << rounding << " flushing " << flushing;
            EXPECT_EQ(roundingAfter, rounding);
        }
    }
}

}  // namespace
