// Audio through the CLAP edition against the VST 2 edition on the same input:
// the two must agree to the last bit, for whole blocks, in place or not, and
// with parameter events landing inside a block; the bypass switch crossfades
// between that sound and the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ClapCalls.h"
#include "ClapRows.h"
#include "Vst2Edition.h"
#include "pluginhost/ClapPlugin.h"
#include "tests/common/SameAudio.h"

namespace claptest {
namespace {

using sameaudio::largestDifference;
using sameaudio::sameBits;

constexpr double kSampleRate = 48000.0;

// Frames [start, start + frames) of `in` into `out`; in place when they are the same.
void vst2Block(const vsthost::Instance& vst2, Stereo& in, Stereo& out, int32_t start, int32_t frames) {
    float* inputs[2] = {in.left.data() + start, in.right.data() + start};
    float* outputs[2] = {out.left.data() + start, out.right.data() + start};
    vst2.process(inputs, outputs, frames);
}

clap_process_status clapBlock(const ClapPlugin& clap, Stereo& in, Stereo& out, int32_t start, int32_t frames,
                              const EventList* events = nullptr) {
    float* inputs[2] = {in.left.data() + start, in.right.data() + start};
    float* outputs[2] = {out.left.data() + start, out.right.data() + start};
    return processBlock(clap, inputs, outputs, static_cast<uint32_t>(frames), events);
}

vsthost::Instance vst2At(const char* vornText, int32_t blockSize) {
    vsthost::Instance vst2 = vst2Plugin().instantiate();
    vst2.setSampleRate(static_cast<float>(kSampleRate));
    vst2.setBlockSize(blockSize);
    EXPECT_TRUE(vst2.setParameterText(vst2Index("vorn"), vornText));
    vst2.resume();
    return vst2;
}

// Set before activation, through flush, as a host restores a project.
void activateAt(ClapPlugin& clap, double vorn, uint32_t blockSize) {
    EventList events;
    events.paramValue(0, paramId(clap, "Vorn"), vorn);
    flush(clap, events);
    clap.prepare(kSampleRate, static_cast<int32_t>(blockSize));
    ASSERT_NO_THROW(clap.start());
}

TEST(ClapRender, BitIdenticalToTheVst2Edition) {
    constexpr int32_t kFrames = 9000;  // a last block shorter than the others
    const Stereo signal = testSignal(kFrames);
    double largest = 0.0;
    for (const char* vorn : {"0", "50", "80", "100"}) {
        for (int32_t block : {1, 64, 441, 4096}) {
            for (bool inPlace : {false, true}) {
                const std::string what = std::string("Vorn ") + vorn + ", blocks of " +
                                         std::to_string(block) + (inPlace ? ", in place" : "");
                Stereo vst2In = signal, clapIn = signal;
                Stereo vst2Out(kFrames, 9.0f), clapOut(kFrames, 9.0f);
                Stereo& vst2Dest = inPlace ? vst2In : vst2Out;
                Stereo& clapDest = inPlace ? clapIn : clapOut;

                const vsthost::Instance vst2 = vst2At(vorn, block);
                ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
                activateAt(clap, std::stod(vorn), static_cast<uint32_t>(block));
                for (int32_t start = 0; start < kFrames; start += block) {
                    const int32_t frames = std::min(block, kFrames - start);
                    vst2Block(vst2, vst2In, vst2Dest, start, frames);
                    ASSERT_EQ(clapBlock(clap, clapIn, clapDest, start, frames), CLAP_PROCESS_CONTINUE)
                        << what;
                }
                largest = std::max(largest, largestDifference(vst2Dest, clapDest));
                EXPECT_TRUE(sameBits(vst2Dest, clapDest)) << what;
                // At 0 % the signal passes untouched; above, the effect acts.
                EXPECT_EQ(static_cast<bool>(sameBits(clapDest, signal)), std::string(vorn) == "0") << what;
            }
        }
    }
    std::printf("largest difference between the CLAP and VST 2 renders: %g\n", largest);
    RecordProperty("largest_difference", std::to_string(largest));
}

// A parameter change from a host, as the VST 2 edition receives it: the text
// of a value, entered between two parts of the block.
struct Change {
    int32_t frame;
    const char* stateId;
    const char* text;
};

struct Event {
    uint32_t time;
    const char* param;  // CLAP name
    double value;
};

struct SplitCase {
    const char* what;
    std::vector<Event> events;
    std::vector<Change> expected;  // in the order they take effect
};

constexpr int32_t kBlock = 512;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Three blocks, the middle one carrying the events; the CLAP edition must
// sound as the VST 2 edition with each block split where the changes land.
TEST(ClapRender, ParameterEventsLandOnTheirFrames) {
    const std::vector<SplitCase> cases = {
        {"one event mid-block", {{200, "Vorn", 90}}, {{200, "vorn", "90"}}},
        {"at the first frame", {{0, "Vorn", 10}}, {{0, "vorn", "10"}}},
        {"at the last frame", {{kBlock - 1, "Volume", -6}}, {{kBlock - 1, "vol", "-6"}}},
        {"two parameters on one frame",
         {{128, "Volume", -6}, {128, "Vorn", 100}},
         {{128, "vol", "-6"}, {128, "vorn", "100"}}},
        {"several in order",
         {{50, "Vorn", 20}, {300, "Vorn", 70}, {301, "Volume", 3}},
         {{50, "vorn", "20"}, {300, "vorn", "70"}, {301, "vol", "3"}}},
        {"out of order: the late one applies where the block has got to",
         {{300, "Vorn", 70}, {100, "Vorn", 20}},
         {{300, "vorn", "70"}, {300, "vorn", "20"}}},
        {"past the block: after its last frame",
         {{kBlock, "Vorn", 100}, {UINT32_MAX, "Volume", -12}},
         {{kBlock, "vorn", "100"}, {kBlock, "vol", "-12"}}},
        {"NaN ignored", {{200, "Vorn", kNaN}}, {}},
        {"beyond the range clamped",
         {{100, "Vorn", 1e300}, {150, "Volume", -kInfinity}},
         {{100, "vorn", "100"}, {150, "vol", "-12"}}},
    };
    for (const SplitCase& c : cases) {
        Stereo vst2Audio = testSignal(3 * kBlock), clapAudio = vst2Audio;
        const vsthost::Instance vst2 = vst2At("50", kBlock);
        ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
        activateAt(clap, 50, kBlock);

        EventList events;
        for (const Event& e : c.events) events.paramValue(e.time, paramId(clap, e.param), e.value);
        for (int32_t b = 0; b < 3; ++b) {
            ASSERT_EQ(clapBlock(clap, clapAudio, clapAudio, b * kBlock, kBlock, b == 1 ? &events : nullptr),
                      CLAP_PROCESS_CONTINUE);
        }

        // The same three blocks, the middle one cut where the changes land.
        vst2Block(vst2, vst2Audio, vst2Audio, 0, kBlock);
        int32_t done = kBlock;
        for (const Change& change : c.expected) {
            const int32_t at = kBlock + change.frame;
            if (at > done) vst2Block(vst2, vst2Audio, vst2Audio, done, at - done);
            done = std::max(done, at);
            ASSERT_TRUE(vst2.setParameterText(vst2Index(change.stateId), change.text)) << c.what;
        }
        if (done < 2 * kBlock) vst2Block(vst2, vst2Audio, vst2Audio, done, 2 * kBlock - done);
        vst2Block(vst2, vst2Audio, vst2Audio, 2 * kBlock, kBlock);
        EXPECT_TRUE(sameBits(vst2Audio, clapAudio)) << c.what;
    }
}

// Events the plug-in must pass over: other types, other event spaces, records
// too short, null entries and unknown ids. Only the valid event acts.
TEST(ClapRender, EventsThatAreNoParameterValueChangeNothing) {
    Stereo vst2Audio = testSignal(kBlock), clapAudio = vst2Audio;
    const vsthost::Instance vst2 = vst2At("50", kBlock);
    ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
    activateAt(clap, 50, kBlock);

    std::vector<uint8_t> noteOn(40, 0);
    const clap_event_header_t noteHeader{40, 10, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0};
    std::memcpy(noteOn.data(), &noteHeader, sizeof noteHeader);
    EventList valid;
    valid.paramValue(60, paramId(clap, "Vorn"), 90);
    const std::vector<uint8_t> good(reinterpret_cast<const uint8_t*>(valid.list()->get(valid.list(), 0)),
                                    reinterpret_cast<const uint8_t*>(valid.list()->get(valid.list(), 0)) +
                                        sizeof(clap_event_param_value_t));
    std::vector<uint8_t> otherSpace = good, shortRecord = good, unknownId = good;
    reinterpret_cast<clap_event_header_t*>(otherSpace.data())->space_id = 7;
    reinterpret_cast<clap_event_header_t*>(shortRecord.data())->size = sizeof(clap_event_header_t);
    reinterpret_cast<clap_event_param_value_t*>(unknownId.data())->param_id = 12345;

    EventList events;
    events.raw(noteOn);
    events.null();
    events.raw(otherSpace);
    events.raw(shortRecord);
    events.raw(unknownId);
    events.raw(good);
    ASSERT_EQ(clapBlock(clap, clapAudio, clapAudio, 0, kBlock, &events), CLAP_PROCESS_CONTINUE);

    vst2Block(vst2, vst2Audio, vst2Audio, 0, 60);
    ASSERT_TRUE(vst2.setParameterText(vst2Index("vorn"), "90"));
    vst2Block(vst2, vst2Audio, vst2Audio, 60, kBlock - 60);
    EXPECT_TRUE(sameBits(vst2Audio, clapAudio));
}

// A parameter value event one byte shorter than its record, in a buffer of
// exactly that length, is no event: it is never read to its end (which a
// sanitized build reports as a read past the buffer). Its value's first
// seven bytes are zero, so whatever byte is read in place of the eighth, the
// value taken would be 0 or a power of two: never the Vorn set before.
TEST(ClapRender, AValueEventOneByteShortIsPassedOver) {
    constexpr double kVornBefore = 37.0;
    for (bool inBlock : {false, true}) {
        ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
        activateAt(clap, kVornBefore, kBlock);
        const clap_id vorn = paramId(clap, "Vorn");
        clap_event_param_value_t event = pluginhost::clapParamValue(0, vorn, 0.0);
        event.header.size = sizeof event - 1;
        std::vector<uint8_t> bytes(event.header.size);
        std::memcpy(bytes.data(), &event, bytes.size());
        EventList events;
        events.raw(bytes);
        if (inBlock) {
            Stereo audio = testSignal(kBlock);
            ASSERT_EQ(clapBlock(clap, audio, audio, 0, kBlock, &events), CLAP_PROCESS_CONTINUE);
        } else {
            flush(clap, events);
        }
        EXPECT_EQ(plainValue(clap, vorn), kVornBefore) << (inBlock ? "in a block" : "flushed");
    }
}

// Frames [first, end) of two renders, both channels, to the bit.
bool sameFrames(const Stereo& a, const Stereo& b, int32_t first, int32_t end) {
    return std::equal(a.left.begin() + first, a.left.begin() + end, b.left.begin() + first) &&
           std::equal(a.right.begin() + first, a.right.begin() + end, b.right.begin() + first);
}

// Frames [first, first + fade) fading linearly from one render to another,
// the last frame the second's own; returns the largest departure.
float departureFromFade(const Stereo& out, const Stereo& from, const Stereo& to, int32_t first,
                        int32_t fade) {
    float largest = 0.0f;
    for (int32_t k = 0; k < fade; ++k) {
        const float w = static_cast<float>(k + 1) / static_cast<float>(fade);
        const auto i = static_cast<size_t>(first + k);
        largest = std::max({largest, std::fabs(out.left[i] - (from.left[i] * (1.0f - w) + to.left[i] * w)),
                            std::fabs(out.right[i] - (from.right[i] * (1.0f - w) + to.right[i] * w))});
    }
    return largest;
}

// Far below one step of the fade on this signal, far above rounding.
constexpr float kFadeTolerance = 1e-5f;

// The VST 2 edition's sound of `in` at Vorn 50: the CLAP edition's unbypassed.
Stereo effectOf(const Stereo& in) {
    Stereo wet = in;
    const vsthost::Instance vst2 = vst2At("50", kBlock);
    for (int32_t start = 0; start < wet.frames(); start += kBlock)
        vst2Block(vst2, wet, wet, start, std::min(kBlock, wet.frames() - start));
    return wet;
}

void flushBypass(const ClapPlugin& clap, double value) {
    EventList events;
    events.paramValue(0, bypassId(clap), value);
    flush(clap, events);
}

// The switch as the LV2 and VST 3 editions have it: from the frame of its
// event the sound crossfades, over the switch's glide, from the effect to
// the input or back. The effect runs on while bypassed, so it comes back as
// the VST 2 edition plays it throughout. Switched on while bypassed, the
// input passes from the first frame.
TEST(ClapRender, TheBypassCrossfadesFromTheFrameOfItsEvent) {
    constexpr int32_t kBlocks = 4;
    constexpr int32_t kOffAt = kBlock + 200;     // in the second block
    constexpr int32_t kOnAt = 2 * kBlock + 100;  // in the third
    const int32_t fade = bypassFadeFrames(kSampleRate);
    ASSERT_LT(kOffAt + fade, kOnAt);
    ASSERT_LT(kOnAt + fade, kBlocks * kBlock);
    const Stereo in = testSignal(kBlocks * kBlock);
    const Stereo wet = effectOf(in);

    ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
    flushBypass(clap, kBypassRow.maxValue);
    activateAt(clap, 50, kBlock);
    EventList off, on;
    off.paramValue(kOffAt - kBlock, bypassId(clap), kBypassRow.minValue);
    on.paramValue(kOnAt - 2 * kBlock, bypassId(clap), kBypassRow.maxValue);
    Stereo out = in;
    for (int32_t b = 0; b < kBlocks; ++b) {
        const EventList* events = b == 1 ? &off : b == 2 ? &on : nullptr;
        ASSERT_EQ(clapBlock(clap, out, out, b * kBlock, kBlock, events), CLAP_PROCESS_CONTINUE);
    }

    EXPECT_TRUE(sameFrames(out, in, 0, kOffAt)) << "bypassed from the start";
    EXPECT_LT(departureFromFade(out, in, wet, kOffAt, fade), kFadeTolerance) << "fading in";
    EXPECT_TRUE(sameFrames(out, wet, kOffAt + fade - 1, kOnAt)) << "the effect";
    EXPECT_LT(departureFromFade(out, wet, in, kOnAt, fade), kFadeTolerance) << "fading out";
    EXPECT_TRUE(sameFrames(out, in, kOnAt + fade - 1, kBlocks * kBlock)) << "bypassed again";
}

// A reset lands on the switch's state at once, as smoothing jumps to its
// values, though a fade was under way.
TEST(ClapRender, AResetEndsABypassCrossfade) {
    const int32_t fade = bypassFadeFrames(kSampleRate);
    const Stereo in = testSignal(2 * kBlock);
    ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
    activateAt(clap, 50, kBlock);
    EventList on;
    on.paramValue(kBlock - fade / 2, bypassId(clap), kBypassRow.maxValue);
    Stereo out = in;
    ASSERT_EQ(clapBlock(clap, out, out, 0, kBlock, &on), CLAP_PROCESS_CONTINUE);
    clap.plugin().reset(&clap.plugin());
    ASSERT_EQ(clapBlock(clap, out, out, kBlock, kBlock), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(sameFrames(out, in, kBlock, 2 * kBlock));
}

// Values a careless host might send the switch, with a block or flushed
// before switching on: NaN is no value (the switch stays as it was); any
// other is clamped to the range and switches on from the middle up. The
// sound settles on the input or on the effect.
TEST(ClapRender, HostileBypassValuesFollowTheTogglesRule) {
    const double span = kBypassRow.maxValue - kBypassRow.minValue;
    struct Case {
        const char* what;
        double value;
        std::optional<bool> on;  // none: as it was
    };
    const Case cases[] = {
        {"NaN", kNaN, std::nullopt},
        {"+infinity", kInfinity, true},
        {"-infinity", -kInfinity, false},
        {"as far above the range as it is wide", kBypassRow.maxValue + span, true},
        {"as far below the range as it is wide", kBypassRow.minValue - span, false},
        {"the middle", kBypassRow.minValue + span / 2, true},
        {"just below the middle", kBypassRow.minValue + span / 2 - 1e-6, false},
    };
    constexpr int32_t kBlocks = 3;  // the last one settled
    const Stereo in = testSignal(kBlocks * kBlock);
    const Stereo wet = effectOf(in);
    for (const bool before : {false, true}) {
        for (const bool inBlock : {true, false}) {
            for (const Case& c : cases) {
                const std::string what = std::string(c.what) + (inBlock ? " with a block" : " flushed") +
                                         (before ? ", bypassed before" : "");
                ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
                flushBypass(clap, before ? kBypassRow.maxValue : kBypassRow.minValue);
                if (!inBlock) flushBypass(clap, c.value);
                activateAt(clap, 50, kBlock);
                EventList events;
                events.paramValue(0, bypassId(clap), c.value);
                Stereo out = in;
                for (int32_t b = 0; b < kBlocks; ++b) {
                    const EventList* sent = inBlock && b == 0 ? &events : nullptr;
                    ASSERT_EQ(clapBlock(clap, out, out, b * kBlock, kBlock, sent), CLAP_PROCESS_CONTINUE);
                }
                const bool on = c.on.value_or(before);
                EXPECT_EQ(bypassed(clap), on) << what;
                EXPECT_TRUE(sameFrames(out, on ? in : wet, (kBlocks - 1) * kBlock, kBlocks * kBlock)) << what;
            }
        }
    }
}

// Between two blocks: a reset as the VST 2 edition's switching on resets, and
// a flush as its parameter routine sets a value.
TEST(ClapRender, ResetAndFlushBetweenBlocksAsTheVst2Edition) {
    for (bool reset : {true, false}) {
        Stereo vst2Audio = testSignal(2 * kBlock), clapAudio = vst2Audio;
        const vsthost::Instance vst2 = vst2At("100", kBlock);
        ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
        activateAt(clap, 100, kBlock);
        vst2Block(vst2, vst2Audio, vst2Audio, 0, kBlock);
        clapBlock(clap, clapAudio, clapAudio, 0, kBlock);
        if (reset) {
            vst2.resume();
            clap.plugin().reset(&clap.plugin());
        } else {
            ASSERT_TRUE(vst2.setParameterText(vst2Index("vorn"), "30"));
            EventList events;
            events.paramValue(0, paramId(clap, "Vorn"), 30);
            flush(clap, events);
        }
        vst2Block(vst2, vst2Audio, vst2Audio, kBlock, kBlock);
        clapBlock(clap, clapAudio, clapAudio, kBlock, kBlock);
        EXPECT_TRUE(sameBits(vst2Audio, clapAudio)) << (reset ? "reset" : "flush");
    }
}

// Blocks a careless host might send: missing ports, no event list, no
// frames, a process call while inactive, or activation with settings no
// audio can have. None may crash; the ones that make no sense are refused.
TEST(ClapRender, CarelessBlocksCrashNothing) {
    const ClapPlugin inactive(VORNOUT_CLAP_PLUGIN);
    Stereo audio = testSignal(kBlock);
    EXPECT_EQ(clapBlock(inactive, audio, audio, 0, kBlock), CLAP_PROCESS_ERROR);

    ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
    activateAt(clap, 50, kBlock);
    EXPECT_EQ(processBlock(clap, nullptr, nullptr, kBlock), CLAP_PROCESS_CONTINUE);
    Stereo out(kBlock, 9.0f);
    EXPECT_EQ(processBlock(clap, nullptr, out.channels(), kBlock), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(std::all_of(out.left.begin(), out.left.end(), [](float s) { return s == 0.0f; }))
        << "silence in, silence out";
    EXPECT_EQ(processBlock(clap, audio.channels(), nullptr, 0), CLAP_PROCESS_CONTINUE);

    clap_process_t block{};
    block.frames_count = kBlock;
    EXPECT_EQ(clap.plugin().process(&clap.plugin(), &block), CLAP_PROCESS_CONTINUE) << "no event list";
    EXPECT_EQ(clap.plugin().process(&clap.plugin(), nullptr), CLAP_PROCESS_ERROR);
    EXPECT_FALSE(clap.plugin().activate(&clap.plugin(), kSampleRate, 1, kBlock)) << "already active";

    const ClapPlugin badSettings(VORNOUT_CLAP_PLUGIN);
    for (double rate : {0.0, -48000.0, kNaN, kInfinity}) {
        EXPECT_FALSE(badSettings.plugin().activate(&badSettings.plugin(), rate, 1, kBlock)) << rate;
    }
    EXPECT_FALSE(badSettings.plugin().activate(&badSettings.plugin(), kSampleRate, 1, 0));
}

}  // namespace
}  // namespace claptest
