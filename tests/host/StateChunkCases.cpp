// The state chunk through effGetChunk and effSetChunk: its bytes, a round trip,
// and every way a stored or damaged chunk can come back from a project.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BindingHarness.h"

namespace bindingtest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Builds chunks byte by byte, little-endian.
class Chunk {
public:
    // The count is written as given and not checked against the entries added later, so a case can
    // promise more entries than it holds. The tag must have at least four characters; with version
    // and count the header is 12 bytes.
    Chunk(uint32_t version, uint32_t count, const char* tag = "RUXP") {
        bytes.assign(tag, tag + 4);
        u32(version).u32(count);
    }
    Chunk& u32(uint32_t v) {
        // Lowest byte first: 0x00ABCDEF becomes EF CD AB 00.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
        return *this;
    }
    Chunk& f32(float f) {
        uint32_t bits;
        // The bit pattern is copied as it is, so a NaN or a value one rounding step away arrives
        // unchanged.
        std::memcpy(&bits, &f, 4);
        return u32(bits);
    }
    // A version 0 or 1 entry: id and plain value.
    Chunk& entry(const std::string& id, float plain) {
        // The length is a single byte, so an id may have at most 255 characters here; a longer one
        // would get a length that does not match its bytes.
        bytes.push_back(static_cast<uint8_t>(id.size()));
        bytes.insert(bytes.end(), id.begin(), id.end());
        return f32(plain);
    }
    // A version 2 entry: id, plain and normalised value.
    Chunk& entry(const std::string& id, float plain, float normalized) {
        return entry(id, plain).f32(normalized);
    }
    Chunk& cut(size_t size) {
        // size is the length that remains, not the number of bytes dropped.
        bytes.resize(size);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would
    // not fit an int. There is no bounds check, so callers make sure of the size beforehand.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

float f32At(const std::vector<uint8_t>& b, size_t at) {
    const uint32_t bits = u32At(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST_P(StateChunk, FreshInstanceWritesFortyOneBytes) {
    EntryInstance instance = open();
    const std::vector<uint8_t> c = instance.getChunk();
    // 12 bytes of header, 1 + 3 + 8 for "vol", 1 + 4 + 8 for "vorn" and 4 for the extra length
    // make 41. The test stops here on another size because the reads below use fixed offsets.
    ASSERT_EQ(c.size(), 41u);
    EXPECT_EQ(std::string(c.begin(), c.begin() + 4), "RUXP");
    EXPECT_EQ(u32At(c, 4), 2u);
    EXPECT_EQ(u32At(c, 8), 2u);
    EXPECT_EQ(c[12], 3);
    EXPECT_EQ(std::string(c.begin() + 13, c.begin() + 16), "vol");
    // The plain value is compared with a tolerance: 0 dB is two thirds of the range from -12 to 6,
    // which a float cannot hold exactly. The normalised value after it must match exactly.
    EXPECT_NEAR(f32At(c, 16), 0.0f, 1e-5f);
    EXPECT_EQ(f32At(c, 20), instance.getParameter(0));
    EXPECT_EQ(c[24], 4);
    EXPECT_EQ(std::string(c.begin() + 25, c.begin() + 29), "vorn");
    EXPECT_EQ(f32At(c, 29), 50.0f);
    EXPECT_EQ(f32At(c, 33), 0.5f);
    EXPECT_EQ(u32At(c, 37), 0u);  // no extra bytes
}

TEST_P(StateChunk, BankAndProgramRequestsGiveTheSameChunk) {
    EntryInstance instance = open();
    instance.setParameter(1, 0.3f);
    EXPECT_EQ(instance.getChunk(false), instance.getChunk(true));

    // The address goes into the host's pointer and nowhere else.
    GuardedBuffer slot(sizeof(void*));
    // The call returns the chunk's size; the slot has room for one pointer, so any write beyond
    // that would touch the guards.
    EXPECT_EQ(instance.dispatch(effGetChunk, 0, 0, slot.data()), 41);
    EXPECT_TRUE(slot.guardsIntact());
    void* data;
    // Copied out rather than read through a cast, because the slot is plain bytes.
    std::memcpy(&data, slot.data(), sizeof data);
    EXPECT_EQ(std::memcmp(data, "RUXP", 4), 0);
}

TEST_P(StateChunk, RoundTripRestoresEveryValueExactly) {
    EntryInstance source = open();
    // Values whose plain form does not convert back cleanly are a good test: 0.123 is about -9.786
    // dB, and recomputing it from there could miss by a rounding step. Exact equality needs the
    // stored normalised value.
    source.setParameter(0, 0.123f);
    source.setParameter(1, 0.987f);
    const std::vector<uint8_t> saved = source.getChunk();

    EntryInstance target = open();
    EXPECT_TRUE(target.setChunk(saved));
    EXPECT_EQ(target.getParameter(0), 0.123f);
    EXPECT_EQ(target.getParameter(1), 0.987f);
    EXPECT_EQ(target.getChunk(), saved);

    // Restoring into the instance that wrote the chunk must change nothing either.
    EXPECT_TRUE(source.setChunk(saved));
    EXPECT_EQ(source.getParameter(0), 0.123f);
    EXPECT_EQ(source.getParameter(1), 0.987f);
}

// A refused chunk is not undone: entries read before the fault stay applied, so volume and vorn
// can differ from the starting values even where accepted is false.
struct RestoreCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool accepted;
    float volume;  // normalised values afterwards
    float vorn;
};

TEST_P(StateChunk, RestoreCases) {
    // Every case starts from Volume at 0.25 and Vorn at 0.5.
    const float vol = 0.25f;
    const float vorn = 0.5f;
    // The two numbers of each entry agree: (-6 + 12) / 18 = 1/3 and 30 / 100 = 0.3.
    const std::vector<uint8_t> valid =
        Chunk(2, 2).entry("vol", -6.0f, 1.0f / 3.0f).entry("vorn", 30, 0.3f).u32(0).bytes;
    // The normalised value is used when it matches the plain one to within rounding; otherwise the
    // plain value is limited to its range and converted, so 25 with 0.9 gives 0.25 and 150 gives
    // 1. Cuts count from the start: with "vol" in bytes 12 to 23 and "vorn" in 24 to 36, a cut at
    // 27 falls in the second id and one at 36 takes the last byte of its normalised value. In
    // both, "vol" has already been applied. A bad extra length, by contrast, does not refuse the
    // chunk.
    const std::vector<RestoreCase> cases = {
        {"valid", valid, true, 1.0f / 3.0f, 0.3f},
        {"11 bytes", Chunk(2, 0).cut(11).bytes, false, vol, vorn},
        {"wrong tag", Chunk(2, 2, "RUXQ").entry("vorn", 30, 0.3f).bytes, false, vol, vorn},
        {"tag in lower case", Chunk(2, 1, "ruxp").entry("vorn", 30, 0.3f).bytes, false, vol, vorn},
        {"header only, no entries", Chunk(2, 0).bytes, true, vol, vorn},
        {"version 1 reads plain values", Chunk(1, 1).entry("vorn", 25).bytes, true, vol, 0.25f},
        {"version 0 like version 1", Chunk(0, 2).entry("vorn", 25).entry("vol", 0).bytes, true, 2.0f / 3.0f,
         0.25f},
        {"version 7 like version 2", Chunk(7, 1).entry("vorn", 30, 0.3f).bytes, true, vol, 0.3f},
        {"normalised within rounding of plain wins",
         Chunk(2, 1).entry("vorn", 25, std::nextafter(0.25f, 1.0f)).bytes, true, vol,
         std::nextafter(0.25f, 1.0f)},
        {"normalised disagrees with plain", Chunk(2, 1).entry("vorn", 25, 0.9f).bytes, true, vol, 0.25f},
        {"normalised above 1", Chunk(2, 1).entry("vorn", 25, 1.5f).bytes, true, vol, 0.25f},
        {"normalised below 0", Chunk(2, 1).entry("vorn", 25, -0.1f).bytes, true, vol, 0.25f},
        {"plain above the range", Chunk(2, 1).entry("vorn", 150, 1.5f).bytes, true, vol, 1.0f},
        {"plain below the range", Chunk(1, 1).entry("vol", -40).bytes, true, 0.0f, vorn},
        {"unknown id skipped", Chunk(2, 2).entry("vorm", 10, 0.1f).entry("vol", 6, 1).bytes, true, 1.0f,
         vorn},
        {"ids are case-sensitive", Chunk(2, 1).entry("Vorn", 10, 0.1f).bytes, true, vol, vorn},
        {"empty id", Chunk(2, 1).entry("", 10, 0.1f).bytes, true, vol, vorn},
        {"id of 255 bytes", Chunk(2, 1).entry(std::string(255, 'v'), 10, 0.1f).bytes, true, vol, vorn},
        {"later duplicate wins", Chunk(2, 2).entry("vorn", 10, 0.1f).entry("vorn", 20, 0.2f).bytes, true, vol,
         0.2f},
        {"cut inside the second entry",
         Chunk(2, 2).entry("vol", -6, 1.0f / 3.0f).entry("vorn", 30, 0.3f).cut(36).bytes, false, 1.0f / 3.0f,
         vorn},
        {"cut inside the second id",
         Chunk(2, 2).entry("vol", -6, 1.0f / 3.0f).entry("vorn", 30, 0.3f).cut(27).bytes, false, 1.0f / 3.0f,
         vorn},
        {"count beyond the entries", Chunk(2, 3).entry("vol", -6, 1.0f / 3.0f).bytes, false, 1.0f / 3.0f,
         vorn},
        {"version 1 entry read as version 2 runs short", Chunk(2, 1).entry("vorn", 25).bytes, false, vol,
         vorn},
        {"NaN plain skipped, rest applies", Chunk(1, 2).entry("vorn", kNaN).entry("vol", 6).bytes, true, 1.0f,
         vorn},
        {"NaN plain and normalised skipped", Chunk(2, 2).entry("vorn", kNaN, kNaN).entry("vol", 6, 1).bytes,
         true, 1.0f, vorn},
        {"NaN normalised, plain decides", Chunk(2, 1).entry("vorn", 25, kNaN).bytes, true, vol, 0.25f},
        {"no extra length", Chunk(2, 1).entry("vorn", 30, 0.3f).bytes, true, vol, 0.3f},
        {"extra bytes", Chunk(2, 1).entry("vorn", 30, 0.3f).u32(3).u32(0x00ABCDEF).cut(32).bytes, true, vol,
         0.3f},
        {"extra length one past the end", Chunk(2, 1).entry("vorn", 30, 0.3f).u32(3).u32(0).cut(31).bytes,
         true, vol, 0.3f},
        {"extra length past the end", Chunk(2, 1).entry("vorn", 30, 0.3f).u32(100).u32(0).bytes, true, vol,
         0.3f},
        // p + 4 + E wraps around on 32-bit processors for this length.
        {"extra length near 2^32", Chunk(2, 1).entry("vorn", 30, 0.3f).u32(0xFFFFFFF0u).u32(0).bytes, true,
         vol, 0.3f},
        {"huge entry count", Chunk(2, 0xFFFFFFFFu).entry("vorn", 30, 0.3f).bytes, false, vol, 0.3f},
    };
    for (const RestoreCase& c : cases) {
        // A fresh instance for each case, so nothing an earlier chunk applied can carry over.
        EntryInstance instance = open();
        instance.setParameter(0, vol);
        instance.setParameter(1, vorn);
        EXPECT_EQ(instance.setChunk(c.bytes), c.accepted) << c.what;
        // Compared without a tolerance, so a converted plain value must round to the same float as
        // the expected one.
        EXPECT_EQ(instance.getParameter(0), c.volume) << c.what;
        EXPECT_EQ(instance.getParameter(1), c.vorn) << c.what;
        EXPECT_FALSE(std::isnan(instance.getParameter(0)) || std::isnan(instance.getParameter(1))) << c.what;
    }
}

TEST_P(StateChunk, NegativeOrNoByteCountOrNoDataReadsNothing) {
    EntryInstance instance = open();
    instance.setParameter(1, 0.9f);
    // A chunk that would set Vorn to 0.3 if it were read, so an unchanged 0.9 shows that it was
    // not.
    std::vector<uint8_t> chunk = Chunk(2, 1).entry("vorn", 30, 0.3f).bytes;
    // A negative count turned into an unsigned size would be huge, and the smallest value cannot
    // even be negated, so the sign has to be tested before any conversion.
    for (VstIntPtr size :
         {VstIntPtr{-1}, VstIntPtr{-41}, std::numeric_limits<VstIntPtr>::min(), VstIntPtr{0}}) {
        EXPECT_EQ(instance.dispatch(effSetChunk, 0, size, chunk.data()), 0) << size;
        EXPECT_EQ(instance.getParameter(1), 0.9f) << size;
    }
    // Here the count is plausible and only the pointer is missing.
    EXPECT_EQ(instance.dispatch(effSetChunk, 0, 41, nullptr), 0);
    EXPECT_EQ(instance.getParameter(1), 0.9f);
}

TEST_P(StateChunk, RestoreTakesEffectAtTheNextBlockWithoutSmoothing) {
    // "No Vorn" at 0 dB passes the input through exactly; without the reset a
    // restore requests, the amount would glide down over 40 ms.
    EntryInstance source = open();
    source.setProgram(4);
    const std::vector<uint8_t> noVorn = source.getChunk();

    EntryInstance instance = open();
    instance.setProgram(3);
    Stereo warm = testSignal(512);
    // Processing a block under another program first gives the smoothing a different amount to
    // glide from; on a fresh instance a missing reset might go unnoticed.
    processed(instance.effect(), warm);
    // The test stops if the chunk is refused, since the block below would then be heard under
    // program 3.
    ASSERT_TRUE(instance.setChunk(noVorn));
    Stereo next = testSignal(256, 512);
    Stereo out = processed(instance.effect(), next);
    // At any rate above 6.4 kHz, 40 ms is longer than these 256 frames, so a glide would still be
    // under way throughout the block and break the equality.
    EXPECT_EQ(out.left, next.left);
    EXPECT_EQ(out.right, next.right);
}

}  // namespace
}  // namespace bindingtest
