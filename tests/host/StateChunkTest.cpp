// The state chunk with a test effect that keeps extra state: when a restore
// asks for a reset, what reaches the effect, and ids too long for the format.
// How Vorn Out restores and rejects chunks is in StateChunkCases.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "TestHost.h"

// Declared here so that a test can create the plug-in through its entry point, without the
// Instance fixture.
extern "C" AEffect* VSTPluginMain(audioMasterCallback hostCallback);

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// "vol" -12..6 dB and "vorn" 0..100 %, like the effect, plus extra state.
class ChunkEffect : public ProbeEffect {
public:
    // The order gives "vol" index 0 and "vorn" index 1, and is also the order of the entries in
    // the chunk. With these ids and no extra bytes a chunk is 41 bytes long, the base of the sizes
    // below.
    ChunkEffect() {
        addParameter(makeParam("vol", -12, 6, 0));
        addParameter(makeParam("vorn", 0, 100, 50));
    }
    void getExtraState(std::vector<uint8_t>& out) override {
        // Appends, so whatever out already holds is kept.
        out.insert(out.end(), extraOut.begin(), extraOut.end());
    }
    // The bytes are copied, so the record does not depend on the caller's buffer. A call with size
    // 0 would add an empty entry, which keeps it apart from no call at all.
    void setExtraState(const uint8_t* data, size_t size) override { extraIn.emplace_back(data, data + size); }

    std::vector<uint8_t> extraOut;
    std::vector<std::vector<uint8_t>> extraIn;  // one entry per call
};

using ChunkInstance = Instance<ChunkEffect>;

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}

struct Entry {
    std::string id;
    float plain;
    float normalized;  // written from version 2 on
};

// Header and entries; the extra section is left to the caller.
std::vector<uint8_t> entries(uint32_t version, const std::vector<Entry>& list, const char* tag = "RUXP") {
    std::vector<uint8_t> out(tag, tag + 4);
    putU32(out, version);
    // The count matches the list, unlike the extra length in withExtra, which the caller is free
    // to get wrong.
    putU32(out, static_cast<uint32_t>(list.size()));
    for (const Entry& e : list) {
        out.push_back(static_cast<uint8_t>(e.id.size()));
        out.insert(out.end(), e.id.begin(), e.id.end());
        putFloat(out, e.plain);
        if (version >= 2) putFloat(out, e.normalized);
    }
    return out;
}

// length is written as given, whatever the number of bytes, so a case can claim more than follows.
// The chunk is taken by value and the caller's copy stays as it was.
std::vector<uint8_t> withExtra(std::vector<uint8_t> chunk, uint32_t length, std::vector<uint8_t> bytes) {
    putU32(chunk, length);
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    return chunk;
}

std::vector<uint8_t> cut(std::vector<uint8_t> chunk, size_t dropped) {
    // Counts from the end, and dropped must not exceed the chunk's size.
    chunk.resize(chunk.size() - dropped);
    return chunk;
}

}  // namespace

TEST(ProbeStateChunk, NothingIsBuiltWithoutAPlaceToPutIt) {
    // There is no host callback here, and the entry point must still deliver an effect.
    AEffect* effect = VSTPluginMain(nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->dispatcher(effect, effGetChunk, 0, 0, nullptr, 0.0f), 0);
    // The empty buffer shows that the request was turned down before any chunk was built, not
    // merely that 0 was returned.
    EXPECT_TRUE(static_cast<rux::Plugin*>(effect->object)->chunkBuffer.empty());
    // No Instance owns this effect, so the test closes it itself, after the last use of the
    // pointer.
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 0);
}

TEST(ProbeStateChunk, RoundTripRestoresEveryValueAndTheExtraBytes) {
    ChunkInstance plug;
    plug.fx->extraOut = {7, 8, 9};
    plug.effect->setParameter(plug.effect, 0, 0.123f);
    plug.effect->setParameter(plug.effect, 1, 0.987f);
    void* data = nullptr;
    const VstIntPtr size = plug.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_EQ(size, 41 + 3);
    // Copied because the data belongs to the plug-in; the restore then reads from memory of its
    // own.
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

    // Both values are moved away first, so finding them again proves that they came from the
    // chunk.
    plug.effect->setParameter(plug.effect, 0, 0.9f);
    plug.effect->setParameter(plug.effect, 1, 0.1f);
    // Drops the changes recorded so far, leaving those of the restore to be counted.
    plug.fx->changes.clear();
    EXPECT_EQ(plug.dispatch(effSetChunk, 0, size, const_cast<uint8_t*>(saved.data())), 1);
    EXPECT_EQ(plug.effect->getParameter(plug.effect, 0), 0.123f);
    EXPECT_EQ(plug.effect->getParameter(plug.effect, 1), 0.987f);
    EXPECT_EQ(plug.fx->extraIn, (std::vector<std::vector<uint8_t>>{{7, 8, 9}}));
    ASSERT_EQ(plug.fx->changes.size(), 2u);
    // The effect is told the plain value: 0.987 of the range 0 to 100 is 98.7.
    EXPECT_NEAR(plug.fx->changes[1].second, 98.7f, 1e-4f);
    EXPECT_TRUE(plug.fx->resetRequested.load());
}

// Only a restore that is accepted resets the effect, even where it applied
// entries before failing; extra bytes are handed over only when they fit, and
// no NaN reaches the effect.
TEST(ProbeStateChunk, ResetExtraStateAndChanges) {
    // 12 + 13 + 12 + 4 = 41 bytes. Cutting 4 + 3 removes the extra length and three bytes of the
    // last normalised value, so "vorn" is complete and "vol" is not.
    const std::vector<uint8_t> twoEntries =
        withExtra(entries(2, {{"vorn", 25, 0.25f}, {"vol", -3, 0.5f}}), 0, {});
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool reset;
        // An empty list means setExtraState was not called. That is also what an extra length of 0
        // must give.
        std::vector<std::vector<uint8_t>> extra;  // as handed to the effect
    } const cases[] = {
        {"12 bytes with count 0", entries(2, {}), true, {}},
        {"11 bytes", cut(entries(2, {}), 1), false, {}},
        {"wrong tag", entries(2, {{"vorn", 25, 0.25f}}, "RUXQ"), false, {}},
        {"cut in the second entry", cut(twoEntries, 4 + 3), false, {}},
        {"missing extra length", entries(2, {{"vorn", 25, 0.25f}}), true, {}},
        {"extra bytes that fit", withExtra(entries(2, {}), 2, {1, 2}), true, {{1, 2}}},
        {"no extra bytes", withExtra(entries(2, {}), 0, {}), true, {}},
        {"extra length one past the end", withExtra(entries(2, {}), 3, {1, 2}), true, {}},
        // 12 + 4 + 0xFFFFFFFC wraps to 12 in 32-bit arithmetic.
        {"extra length that would wrap", withExtra(entries(2, {}), 0xFFFFFFFCu, {1, 2, 3, 4}), true, {}},
        {"NaN plain value", entries(1, {{"vol", kNaN, 0}, {"vorn", 25, 0}}), true, {}},
        {"NaN normalised value", entries(2, {{"vorn", 25, kNaN}}), true, {}},
    };
    for (const auto& c : cases) {
        ChunkInstance plug;
        plug.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(c.bytes.size()),
                      const_cast<uint8_t*>(c.bytes.data()));
        // No block has run, so a request is still pending and can be read here.
        EXPECT_EQ(plug.fx->resetRequested.load(), c.reset) << c.what;
        EXPECT_EQ(plug.fx->extraIn, c.extra) << c.what;
        for (const auto& change : plug.fx->changes) EXPECT_FALSE(std::isnan(change.second)) << c.what;
    }
}

TEST(ProbeStateChunk, NoBytesNoReset) {
    // The chunk itself is valid, so the byte count is the one reason to ignore it.
    const std::vector<uint8_t> valid = withExtra(entries(2, {{"vorn", 25, 0.25f}}), 0, {});
    for (VstIntPtr size : {VstIntPtr{-1}, std::numeric_limits<VstIntPtr>::min(), VstIntPtr{0}}) {
        ChunkInstance plug;
        plug.dispatch(effSetChunk, 0, size, const_cast<uint8_t*>(valid.data()));
        EXPECT_FALSE(plug.fx->resetRequested.load()) << size;
        EXPECT_TRUE(plug.fx->changes.empty()) << size;
    }
}

TEST(ProbeStateChunk, IdLongerThan255IsCutAndMatchesNothingOnRestore) {
    const std::string longId(300, 'k');
    auto fx = std::make_unique<ChunkEffect>();
    // Added before the instance is made; it follows "vol" and "vorn" and so has index 2.
    fx->addParameter(makeParam(longId.c_str(), 0, 1, 0.25f));
    ChunkInstance plug(std::move(fx));
    void* data = nullptr;
    const VstIntPtr size = plug.dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The third entry adds a length byte, 255 bytes of id and two floats: 41 + 264 = 305.
    ASSERT_EQ(size, 41 + 1 + 255 + 8);
    EXPECT_EQ(bytes[8], 3);
    // The entry starts at byte 37, where the extra length stands in a chunk with two parameters;
    // its id begins at 38.
    EXPECT_EQ(bytes[41 - 4], 255);
    EXPECT_EQ(std::string(bytes + 41 - 3, bytes + 41 - 3 + 255), longId.substr(0, 255));

    const std::vector<uint8_t> saved(bytes, bytes + size);
    // The chunk holds 0.25 for this parameter, so a match would pull it back from 0.75.
    plug.effect->setParameter(plug.effect, 2, 0.75f);
    EXPECT_EQ(plug.dispatch(effSetChunk, 0, size, const_cast<uint8_t*>(saved.data())), 1);
    // The 255 stored characters are not equal to the full id of 300, so the entry is skipped as
    // unknown while the chunk as a whole is accepted. Matching by prefix would fail here.
    EXPECT_EQ(plug.effect->getParameter(plug.effect, 2), 0.75f);
}
