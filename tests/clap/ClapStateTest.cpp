// The CLAP edition's state is the VST 2 edition's chunk with the bypass
// switch's entry added, which the VST 2 edition skips, so a project moves
// between the formats; a chunk without it (the VST 2 edition's, as 1.1.0
// saved) switches the bypass off. Malformed state is treated exactly as the
// VST 2 edition treats it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ClapCalls.h"
#include "ClapRows.h"
#include "Vst2Edition.h"

namespace claptest {
namespace {

void setClap(const ClapPlugin& clap, double volume, double vorn, bool bypassed = false) {
    EventList events;
    events.paramValue(0, paramId(clap, "Volume"), volume);
    events.paramValue(0, paramId(clap, "Vorn"), vorn);
    events.paramValue(0, paramId(clap, kBypassRow.name),
                      bypassed ? kBypassRow.maxValue : kBypassRow.minValue);
    flush(clap, events);
}

// State through streams that move at most `step` bytes a call, as a host's may.
struct SteppedStream {
    std::vector<uint8_t>* bytes;
    size_t position;
    size_t step;
};

int64_t steppedWrite(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    auto* s = static_cast<SteppedStream*>(stream->ctx);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, s->step));
    const auto* p = static_cast<const uint8_t*>(buffer);
    s->bytes->insert(s->bytes->end(), p, p + n);
    return static_cast<int64_t>(n);
}

int64_t steppedRead(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto* s = static_cast<SteppedStream*>(stream->ctx);
    const size_t n = std::min(
        {static_cast<size_t>(std::min<uint64_t>(size, SIZE_MAX)), s->step, s->bytes->size() - s->position});
    if (n > 0) std::memcpy(buffer, s->bytes->data() + s->position, n);
    s->position += n;
    return static_cast<int64_t>(n);
}

bool saveInSteps(const ClapPlugin& clap, std::vector<uint8_t>& bytes, size_t step) {
    bytes.clear();
    SteppedStream s{&bytes, 0, step};
    const clap_ostream_t stream{&s, steppedWrite};
    const auto* state = extension<clap_plugin_state_t>(clap, CLAP_EXT_STATE);
    return state != nullptr && state->save(&clap.plugin(), &stream);
}

bool loadInSteps(const ClapPlugin& clap, const std::vector<uint8_t>& bytes, size_t step) {
    std::vector<uint8_t> copy = bytes;
    SteppedStream s{&copy, 0, step};
    const clap_istream_t stream{&s, steppedRead};
    const auto* state = extension<clap_plugin_state_t>(clap, CLAP_EXT_STATE);
    return state != nullptr && state->load(&clap.plugin(), &stream);
}

TEST(ClapState, MovesToTheVst2EditionAndBack) {
    ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
    ASSERT_TRUE(clap.hasState());
    vsthost::Instance vst2 = vst2Plugin().instantiate();
    std::vector<uint8_t> bytes = clap.saveState();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(asVst2Chunk(bytes), vst2.getChunk()) << "fresh instances";

    // Streams that take or give one byte at a time, as a host's may.
    setClap(clap, -3.5, 72, true);
    ASSERT_TRUE(saveInSteps(clap, bytes, 1));
    ClapPlugin reloaded(VORNOUT_CLAP_PLUGIN);
    ASSERT_TRUE(loadInSteps(reloaded, bytes, 1));
    EXPECT_TRUE(bypassed(reloaded));
    EXPECT_EQ(reloaded.saveState(), bytes);
    ASSERT_TRUE(vst2.setChunk(bytes));
    EXPECT_EQ(vst2.parameterDisplay(vst2Index("vorn")), "72");
    EXPECT_EQ(vst2.parameterDisplay(vst2Index("vol")), "-3.5");

    ASSERT_TRUE(vst2.setParameterText(vst2Index("vorn"), "12"));
    ASSERT_TRUE(vst2.setParameterText(vst2Index("vol"), "5,5"));
    const std::vector<uint8_t> fromVst2 = vst2.getChunk();
    ClapPlugin restored(VORNOUT_CLAP_PLUGIN);
    setClap(restored, 0, 50, true);
    ASSERT_TRUE(loadInSteps(restored, fromVst2, 3));
    EXPECT_EQ(plainValue(restored, paramId(restored, "Vorn")), 12.0);
    EXPECT_EQ(plainValue(restored, paramId(restored, "Volume")), 5.5);
    EXPECT_FALSE(bypassed(restored)) << "a state without the switch";
    EXPECT_EQ(asVst2Chunk(restored.saveState()), fromVst2);
}

std::vector<uint8_t> u32(std::vector<uint8_t> bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    return bytes;
}

TEST(ClapState, MalformedStateAsTheVst2EditionTakesIt) {
    std::vector<uint8_t> valid;
    {
        ClapPlugin source(VORNOUT_CLAP_PLUGIN);
        setClap(source, 2, 20);
        valid = source.saveState();
        ASSERT_FALSE(valid.empty());
    }
    const std::vector<uint8_t> header(valid.begin(), valid.begin() + 12);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> wrongTag = valid;
    wrongTag[3] = 'Q';
    const std::vector<Case> cases = {
        {"empty", {}},
        {"eleven bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 11)},
        {"wrong tag", wrongTag},
        {"cut inside the bypass entry", std::vector<uint8_t>(valid.begin(), valid.end() - 9)},
        {"count beyond the entries", u32({'R', 'U', 'X', 'P', 2, 0, 0, 0}, 3)},
        {"huge entry count", u32({'R', 'U', 'X', 'P', 2, 0, 0, 0}, 0xFFFFFFFFu)},
        {"extra length past the end", u32(std::vector<uint8_t>(valid.begin(), valid.end() - 4), 0xFFFFFFF0u)},
        {"valid", valid},
    };
    // Bypassed before; the valid state switches it off.
    for (const Case& c : cases) {
        ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
        vsthost::Instance vst2 = vst2Plugin().instantiate();
        setClap(clap, -6, 90, true);
        const std::vector<uint8_t> before = clap.saveState();
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(vst2.setChunk(before));

        const bool taken = clap.loadState(c.bytes);
        EXPECT_EQ(taken, vst2.setChunk(c.bytes)) << c.what;
        const std::vector<uint8_t> after = clap.saveState();
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(asVst2Chunk(after), vst2.getChunk()) << c.what;
        EXPECT_EQ(bypassed(clap), !taken) << c.what;
    }
}

int64_t failingRead(const clap_istream_t*, void*, uint64_t) {
    return -1;
}
int64_t oversizedRead(const clap_istream_t*, void* buffer, uint64_t size) {
    std::memset(buffer, 'R', static_cast<size_t>(size));
    return static_cast<int64_t>(size) + 1;
}
int64_t endlessRead(const clap_istream_t*, void* buffer, uint64_t size) {
    std::memset(buffer, 0, static_cast<size_t>(size));
    return static_cast<int64_t>(size);
}
int64_t failingWrite(const clap_ostream_t*, const void*, uint64_t) {
    return -1;
}
int64_t stalledWrite(const clap_ostream_t*, const void*, uint64_t) {
    return 0;
}

// Streams that fail, claim more than they were asked for or never end: the
// state is refused and nothing changes.
TEST(ClapState, BrokenStreamsAreRefusedAndChangeNothing) {
    ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
    setClap(clap, -6, 90);
    const std::vector<uint8_t> before = clap.saveState();
    ASSERT_FALSE(before.empty());
    const auto* state = extension<clap_plugin_state_t>(clap, CLAP_EXT_STATE);
    ASSERT_NE(state, nullptr);
    for (auto read : {failingRead, oversizedRead, endlessRead}) {
        const clap_istream_t stream{nullptr, read};
        EXPECT_FALSE(state->load(&clap.plugin(), &stream));
    }
    for (auto write : {failingWrite, stalledWrite}) {
        const clap_ostream_t stream{nullptr, write};
        EXPECT_FALSE(state->save(&clap.plugin(), &stream));
    }
    EXPECT_FALSE(state->load(&clap.plugin(), nullptr));
    EXPECT_FALSE(state->save(&clap.plugin(), nullptr));
    EXPECT_EQ(clap.saveState(), before);
}

// A state loaded while the instance plays, as a host's main thread loads it
// between two blocks, switches the bypass from the next block on, with the
// crossfade an event would start.
TEST(ClapState, LoadedWhileActiveTheBypassFadesFromTheNextBlock) {
    constexpr double kSampleRate = 48000.0;
    constexpr int32_t kBlock = 512;
    const int32_t fade = bypassFadeFrames(kSampleRate);
    ASSERT_LT(fade, kBlock);
    std::vector<uint8_t> bypassedState;
    {
        ClapPlugin source(VORNOUT_CLAP_PLUGIN);
        setClap(source, 0, 50, true);
        bypassedState = source.saveState();
    }
    ClapPlugin clap(VORNOUT_CLAP_PLUGIN);
    clap.prepare(kSampleRate, kBlock);
    ASSERT_NO_THROW(clap.start());
    Stereo in = testSignal(kBlock), out(kBlock);
    ASSERT_EQ(processBlock(clap, in.channels(), out.channels(), kBlock), CLAP_PROCESS_CONTINUE);
    EXPECT_NE(out.left, in.left) << "the effect sounds";

    ASSERT_TRUE(clap.loadState(bypassedState));
    EXPECT_TRUE(bypassed(clap));
    ASSERT_EQ(processBlock(clap, in.channels(), out.channels(), kBlock), CLAP_PROCESS_CONTINUE);
    // The last frame of the fade is the input's.
    EXPECT_FALSE(std::equal(out.left.begin(), out.left.begin() + fade - 1, in.left.begin())) << "switched";
    EXPECT_TRUE(std::equal(out.left.begin() + fade - 1, out.left.end(), in.left.begin() + fade - 1));
    EXPECT_TRUE(std::equal(out.right.begin() + fade - 1, out.right.end(), in.right.begin() + fade - 1));
}

}  // namespace
}  // namespace claptest
