// The state chunk through effGetChunk and effSetChunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "TestHost.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback hostCallback);

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kStartVol = 2.0f / 3.0f;  // 0 dB on -12..6
constexpr float kStartVorn = 0.5f;

// "vol" -12..6 dB and "vorn" 0..100 %, like the effect, plus extra state.
class ChunkEffect : public ProbeEffect {
public:
    ChunkEffect() {
        addParameter(makeParam("vol", -12, 6, 0));
        addParameter(makeParam("vorn", 0, 100, 50));
    }
    void getExtraState(std::vector<uint8_t>& out) override {
        out.insert(out.end(), extraOut.begin(), extraOut.end());
    }
    void setExtraState(const uint8_t* data, size_t size) override { extraIn.emplace_back(data, data + size); }

    std::vector<uint8_t> extraOut;
    std::vector<std::vector<uint8_t>> extraIn;  // one entry per call
};

using Plug = Instance<ChunkEffect>;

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
    putU32(out, static_cast<uint32_t>(list.size()));
    for (const Entry& e : list) {
        out.push_back(static_cast<uint8_t>(e.id.size()));
        out.insert(out.end(), e.id.begin(), e.id.end());
        putFloat(out, e.plain);
        if (version >= 2) putFloat(out, e.normalized);
    }
    return out;
}

std::vector<uint8_t> withExtra(std::vector<uint8_t> chunk, uint32_t length, std::vector<uint8_t> bytes) {
    putU32(chunk, length);
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    return chunk;
}

std::vector<uint8_t> cut(std::vector<uint8_t> chunk, size_t dropped) {
    chunk.resize(chunk.size() - dropped);
    return chunk;
}

}  // namespace

TEST(StateChunk, FreshEffectWritesFortyOneBytes) {
    AEffect* effect = VSTPluginMain(nullptr);
    ASSERT_NE(effect, nullptr);
    auto* plugin = static_cast<rux::Plugin*>(effect->object);
    EXPECT_EQ(effect->dispatcher(effect, effGetChunk, 0, 0, nullptr, 0.0f), 0);
    EXPECT_TRUE(plugin->chunkBuffer.empty()) << "nothing built without a place to put it";

    void* bank = nullptr;
    void* program = nullptr;
    ASSERT_EQ(effect->dispatcher(effect, effGetChunk, 0, 0, &bank, 0.0f), 41);
    const std::vector<uint8_t> bankBytes(static_cast<uint8_t*>(bank), static_cast<uint8_t*>(bank) + 41);
    ASSERT_EQ(effect->dispatcher(effect, effGetChunk, 1, 0, &program, 0.0f), 41);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(program), static_cast<uint8_t*>(program) + 41),
              bankBytes);

    std::vector<uint8_t> expected =
        entries(2, {{"vol", plugin->getParameterPlain(0), kStartVol}, {"vorn", 50.0f, kStartVorn}});
    putU32(expected, 0);
    EXPECT_EQ(bankBytes, expected);
    EXPECT_NEAR(plugin->getParameterPlain(0), 0.0f, 1e-5f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST(StateChunk, RoundTripRestoresEveryValueAndTheExtraBytes) {
    Plug plug;
    plug.fx->extraOut = {7, 8, 9};
    plug.effect->setParameter(plug.effect, 0, 0.123f);
    plug.effect->setParameter(plug.effect, 1, 0.987f);
    void* data = nullptr;
    const VstIntPtr size = plug.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_EQ(size, 41 + 3);
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

    plug.effect->setParameter(plug.effect, 0, 0.9f);
    plug.effect->setParameter(plug.effect, 1, 0.1f);
    plug.fx->changes.clear();
    EXPECT_EQ(plug.dispatch(effSetChunk, 0, size, const_cast<uint8_t*>(saved.data())), 1);
    EXPECT_EQ(plug.effect->getParameter(plug.effect, 0), 0.123f);
    EXPECT_EQ(plug.effect->getParameter(plug.effect, 1), 0.987f);
    EXPECT_EQ(plug.fx->extraIn, (std::vector<std::vector<uint8_t>>{{7, 8, 9}}));
    ASSERT_EQ(plug.fx->changes.size(), 2u);
    EXPECT_NEAR(plug.fx->changes[1].second, 98.7f, 1e-4f);
    EXPECT_TRUE(plug.fx->resetRequested.load());
}

TEST(StateChunk, RestoreRulesAndDamagedData) {
    const float justAbove = std::nextafter(0.25f, 1.0f);
    const std::vector<uint8_t> twoEntries =
        withExtra(entries(2, {{"vorn", 25, 0.25f}, {"vol", -3, 0.5f}}), 0, {});
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
        VstIntPtr answer;
        float vol, vorn;
        bool reset;
        int extraCalls;
    } const cases[] = {
        {"version 1 restores from the plain value", entries(1, {{"vorn", 25, 0}}), 1, kStartVol, 0.25f, true,
         0},
        {"version 0 reads like version 1", entries(0, {{"vorn", 25, 0}}), 1, kStartVol, 0.25f, true, 0},
        {"version 7 reads like version 2", entries(7, {{"vorn", 25, 0.25f}, {"vol", -3, 0.5f}}), 1, 0.5f,
         0.25f, true, 0},
        {"normalised value within tolerance wins", entries(2, {{"vorn", 25, justAbove}}), 1, kStartVol,
         justAbove, true, 0},
        {"normalised value beyond tolerance loses", entries(2, {{"vorn", 25, 0.9f}}), 1, kStartVol, 0.25f,
         true, 0},
        {"normalised value above 1 loses", entries(2, {{"vorn", 25, 1.5f}}), 1, kStartVol, 0.25f, true, 0},
        {"normalised value below 0 loses", entries(2, {{"vorn", 0, -0.1f}}), 1, kStartVol, 0.0f, true, 0},
        {"plain value out of range is limited", entries(1, {{"vorn", 150, 0}}), 1, kStartVol, 1.0f, true, 0},
        {"unknown id is skipped", entries(2, {{"zzz", 1, 1}, {"vorn", 25, 0.25f}}), 1, kStartVol, 0.25f, true,
         0},
        {"ids are case-sensitive", entries(2, {{"Vorn", 25, 0.25f}}), 1, kStartVol, kStartVorn, true, 0},
        {"the later of two entries wins", entries(1, {{"vorn", 25, 0}, {"vorn", 80, 0}}), 1, kStartVol, 0.8f,
         true, 0},
        {"12 bytes with count 0", entries(2, {}), 1, kStartVol, kStartVorn, true, 0},
        {"11 bytes", cut(entries(2, {}), 1), 0, kStartVol, kStartVorn, false, 0},
        {"wrong tag", entries(2, {{"vorn", 25, 0.25f}}, "RUXQ"), 0, kStartVol, kStartVorn, false, 0},
        {"cut in the second entry", cut(twoEntries, 4 + 3), 0, kStartVol, 0.25f, false, 0},
        {"cut right after the first entry", cut(twoEntries, 4 + 12), 0, kStartVol, 0.25f, false, 0},
        {"missing extra length", entries(2, {{"vorn", 25, 0.25f}}), 1, kStartVol, 0.25f, true, 0},
        {"extra bytes that fit", withExtra(entries(2, {}), 2, {1, 2}), 1, kStartVol, kStartVorn, true, 1},
        {"extra length one past the end", withExtra(entries(2, {}), 3, {1, 2}), 1, kStartVol, kStartVorn,
         true, 0},
        // 12 + 4 + 0xFFFFFFFC wraps to 12 in 32-bit arithmetic.
        {"extra length that would wrap", withExtra(entries(2, {}), 0xFFFFFFFCu, {1, 2, 3, 4}), 1, kStartVol,
         kStartVorn, true, 0},
        {"NaN plain value skips its entry only", entries(1, {{"vol", kNaN, 0}, {"vorn", 25, 0}}), 1,
         kStartVol, 0.25f, true, 0},
        {"NaN normalised value falls back to plain", entries(2, {{"vorn", 25, kNaN}}), 1, kStartVol, 0.25f,
         true, 0},
    };
    for (const auto& c : cases) {
        Plug plug;
        const VstIntPtr size = static_cast<VstIntPtr>(c.bytes.size());
        EXPECT_EQ(plug.dispatch(effSetChunk, 0, size, const_cast<uint8_t*>(c.bytes.data())), c.answer)
            << c.what;
        EXPECT_EQ(plug.effect->getParameter(plug.effect, 0), c.vol) << c.what;
        EXPECT_EQ(plug.effect->getParameter(plug.effect, 1), c.vorn) << c.what;
        EXPECT_EQ(plug.fx->resetRequested.load(), c.reset) << c.what;
        EXPECT_EQ(plug.fx->extraIn.size(), size_t(c.extraCalls)) << c.what;
        for (const auto& change : plug.fx->changes) EXPECT_FALSE(std::isnan(change.second)) << c.what;
    }
}

TEST(StateChunk, NegativeOrMissingSizeReadsNothing) {
    const std::vector<uint8_t> valid = withExtra(entries(2, {{"vorn", 25, 0.25f}}), 0, {});
    for (VstIntPtr size :
         {VstIntPtr{-1}, VstIntPtr{-41}, std::numeric_limits<VstIntPtr>::min(), VstIntPtr{0}}) {
        Plug plug;
        EXPECT_EQ(plug.dispatch(effSetChunk, 0, size, const_cast<uint8_t*>(valid.data())), 0) << size;
        EXPECT_EQ(plug.effect->getParameter(plug.effect, 1), kStartVorn);
        EXPECT_FALSE(plug.fx->resetRequested.load());
    }
    Plug plug;
    EXPECT_EQ(plug.dispatch(effSetChunk, 0, 41, nullptr), 0);
}

TEST(StateChunk, IdLongerThan255IsCutAndMatchesNothingOnRestore) {
    const std::string longId(300, 'k');
    auto fx = std::make_unique<ChunkEffect>();
    fx->addParameter(makeParam(longId.c_str(), 0, 1, 0.25f));
    Plug plug(std::move(fx));
    void* data = nullptr;
    const VstIntPtr size = plug.dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    ASSERT_EQ(size, 41 + 1 + 255 + 8);
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(bytes[41 - 4], 255);
    EXPECT_EQ(std::string(bytes + 41 - 3, bytes + 41 - 3 + 255), longId.substr(0, 255));

    const std::vector<uint8_t> saved(bytes, bytes + size);
    plug.effect->setParameter(plug.effect, 2, 0.75f);
    EXPECT_EQ(plug.dispatch(effSetChunk, 0, size, const_cast<uint8_t*>(saved.data())), 1);
    EXPECT_EQ(plug.effect->getParameter(plug.effect, 2), 0.75f);
}
