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
#include "FromTable.h"

namespace bindingtest {
namespace {

using fromtable::kNumParams;
using fromtable::kParamTable;

// NaN compares unequal even to itself, so a parameter that took it on would fail the equality
// checks as well as the isnan check.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Builds chunks byte by byte, little-endian.
class Chunk {
public:
    // The header is 12 bytes: four of tag without a terminator, the version and the entry count.
    // The count is written as given and never checked against the entries added, so that a case
    // can announce too many.
    Chunk(uint32_t version, uint32_t count, const char* tag = "RUXP") {
        bytes.assign(tag, tag + 4);
        u32(version).u32(count);
    }
    // Shifting makes the byte order independent of the processor: 0x00ABCDEF becomes EF CD AB 00.
    Chunk& u32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
        return *this;
    }
    // The bit pattern is copied, so NaN and values one rounding step apart reach the chunk
    // unchanged.
    Chunk& f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return u32(bits);
    }
    // A version 0 or 1 entry: id and plain value.
    Chunk& entry(const std::string& id, float plain) {
        // The length is a single byte, so 255 is the longest id that can be written; at 256 it
        // would wrap to 0.
        bytes.push_back(static_cast<uint8_t>(id.size()));
        bytes.insert(bytes.end(), id.begin(), id.end());
        return f32(plain);
    }
    // A version 2 entry: id, plain and normalised value.
    Chunk& entry(const std::string& id, float plain, float normalized) {
        return entry(id, plain).f32(normalized);
    }
    // Meant for shortening; a size beyond the current one would append zero bytes.
    Chunk& cut(size_t size) {
        bytes.resize(size);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// The top byte is widened before its shift, since as an int a value of 128 or more would not fit
// after moving up by 24. There is no bounds check: the caller makes sure that four bytes follow
// `at`.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

float f32At(const std::vector<uint8_t>& b, size_t at) {
    const uint32_t bits = u32At(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The size is asserted first because the reads after it use fixed offsets. Each entry is a length
// byte, the id, the plain value and, four bytes further on, the normalised one.
TEST_P(StateChunk, FreshInstanceWritesEveryParameterAtItsDefault) {
    namespace chunk = fromtable::chunk;
    EntryInstance instance = open();
    const std::vector<uint8_t> c = instance.getChunk();
    ASSERT_EQ(c.size(), chunk::kBytes)
        << "12 header bytes, an entry per parameter of the table, 4 extra-length bytes";
    EXPECT_EQ(std::string(c.begin(), c.begin() + 4), "RUXP");
    EXPECT_EQ(u32At(c, 4), 2u) << "the format version";
    EXPECT_EQ(u32At(c, 8), static_cast<uint32_t>(kNumParams)) << "the entry count";
    for (int p = 0; p < kNumParams; ++p) {
        const vornout::ParamRow& row = kParamTable[p];
        const size_t at = chunk::entryAt(p);
        EXPECT_EQ(c[at], chunk::idBytes(p)) << row.id << ": the id's length";
        EXPECT_EQ(std::string(c.begin() + at + 1, c.begin() + at + 1 + chunk::idBytes(p)), row.id);
        const float plain = f32At(c, chunk::plainAt(p));
        // The tolerance grows with the default, and the added 1 keeps it above zero for a default
        // of 0. The normalised value below gets no such room and must match exactly.
        EXPECT_NEAR(plain, row.defaultValue, 1e-5f * (std::fabs(row.defaultValue) + 1.0f))
            << row.id << ": the plain value is not the default";
        EXPECT_EQ(f32At(c, chunk::plainAt(p) + 4), fromtable::defaultNormalized(p))
            << row.id << ": the normalised value is not the default's";
        EXPECT_EQ(f32At(c, chunk::plainAt(p) + 4), instance.getParameter(p)) << row.id;
    }
    // The offset one past the last entry is where the extra length stands.
    EXPECT_EQ(u32At(c, chunk::entryAt(kNumParams)), 0u) << "extra bytes in a chunk of Vorn Out";
}

// Projects saved with the released VST 2 edition hold its chunk of the two
// parameters "vol" and "vorn", 41 bytes, and address the parameters by
// index: a parameter added to the table must not reach the VST 2 edition
// unnoticed, so these stay pinned here.
TEST_P(StateChunk, KeepsTheReleasedVst2ChunkAndParameters) {
    // The literals are deliberate: sizes taken from the table would follow a new parameter and
    // hide the change. The sum is 12 for the header, 1 + 3 + 8 for vol, 1 + 4 + 8 for vorn and 4
    // for the extra length, 41 in all.
    EntryInstance instance = open();
    EXPECT_EQ(instance.effect().numParams, 2)
        << "a new parameter changes the VST 2 edition's parameter list, which hosts store by index: "
           "the released edition has two, Volume and Vorn";
    const std::vector<uint8_t> c = instance.getChunk();
    EXPECT_EQ(c.size(), 41u) << "a new parameter changes the VST 2 chunk: projects saved with the released "
                                "edition hold 41 bytes, the entries of vol and vorn";
    // The size check above does not stop the test, so this one keeps the id reads inside a chunk
    // that came out too short.
    ASSERT_GE(c.size(), 29u);
    EXPECT_EQ(std::string(c.begin() + 13, c.begin() + 16), "vol") << "the first entry's id";
    EXPECT_EQ(std::string(c.begin() + 25, c.begin() + 29), "vorn") << "the second entry's id";
}

TEST_P(StateChunk, BankAndProgramRequestsGiveTheSameChunk) {
    EntryInstance instance = open();
    instance.setParameter(fromtable::param("vorn"), 0.3f);
    EXPECT_EQ(instance.getChunk(false), instance.getChunk(true));

    // The address goes into the host's pointer and nowhere else.
    GuardedBuffer slot(sizeof(void*));
    EXPECT_EQ(instance.dispatch(effGetChunk, 0, 0, slot.data()),
              static_cast<VstIntPtr>(fromtable::chunk::kBytes))
        << "the size of a chunk of every parameter of the table";
    EXPECT_TRUE(slot.guardsIntact());
    void* data;
    std::memcpy(&data, slot.data(), sizeof data);
    EXPECT_EQ(std::memcmp(data, "RUXP", 4), 0);
}

// With two parameters the values are 0.123 and 0.473, so swapped entries would be noticed. The
// chunk goes into a fresh instance and back into the one that wrote it, and saving again must give
// the same bytes.
TEST_P(StateChunk, RoundTripRestoresEveryValueExactly) {
    // A value of its own for each parameter.
    const auto value = [](int p) { return 0.123f + 0.7f * static_cast<float>(p) / kNumParams; };
    EntryInstance source = open();
    for (int p = 0; p < kNumParams; ++p) source.setParameter(p, value(p));
    const std::vector<uint8_t> saved = source.getChunk();

    EntryInstance target = open();
    EXPECT_TRUE(target.setChunk(saved));
    for (int p = 0; p < kNumParams; ++p) EXPECT_EQ(target.getParameter(p), value(p)) << kParamTable[p].id;
    EXPECT_EQ(target.getChunk(), saved);

    EXPECT_TRUE(source.setChunk(saved));
    for (int p = 0; p < kNumParams; ++p) EXPECT_EQ(source.getParameter(p), value(p)) << kParamTable[p].id;
}

struct RestoreCase {
    const char* what;
    std::vector<uint8_t> bytes;
    // False for a chunk shorter than its header, with a wrong tag, or ending before its announced
    // entries do. It does not mean that nothing changed: entries read whole before the end stay
    // applied.
    bool accepted;
    float volume;  // normalised values afterwards
    float vorn;
};

TEST_P(StateChunk, RestoreCases) {
    const int kVol = fromtable::param("vol");
    const int kVorn = fromtable::param("vorn");
    // Normalised values of plain ones, as the table maps them.
    const auto dB = [&](float plain) { return fromtable::normalized(kVol, plain); };
    const auto pc = [&](float plain) { return fromtable::normalized(kVorn, plain); };
    // Both lie outside the table's range, and the cases expect them to be clamped to its ends, 1
    // and 0 normalised.
    const float aboveVorn = kParamTable[kVorn].maxValue + 50.0f;
    const float belowVol = kParamTable[kVol].minValue - 28.0f;
    // Every case starts from Volume at 0.25 and Vorn at 0.5.
    const float vol = 0.25f;
    const float vorn = 0.5f;
    const std::vector<uint8_t> valid =
        Chunk(2, 2).entry("vol", -6.0f, dB(-6)).entry("vorn", 30, pc(30)).u32(0).bytes;
    // Versions 0 and 1 hold only plain values; from 2 on a normalised one follows, used only if it
    // agrees with the plain one up to rounding. So one float step above pc(25) is kept, while 0.9
    // gives way to 25. An entry counts once it is complete: vol ends at byte 24 and vorn at 37, so
    // cuts at 27 and 36 both keep vol and lose vorn. Trouble in the extra bytes after the entries
    // never causes a refusal.
    const std::vector<RestoreCase> cases = {
        {"valid", valid, true, dB(-6), pc(30)},
        {"11 bytes", Chunk(2, 0).cut(11).bytes, false, vol, vorn},
        {"wrong tag", Chunk(2, 2, "RUXQ").entry("vorn", 30, pc(30)).bytes, false, vol, vorn},
        {"tag in lower case", Chunk(2, 1, "ruxp").entry("vorn", 30, pc(30)).bytes, false, vol, vorn},
        {"header only, no entries", Chunk(2, 0).bytes, true, vol, vorn},
        {"version 1 reads plain values", Chunk(1, 1).entry("vorn", 25).bytes, true, vol, pc(25)},
        {"version 0 like version 1", Chunk(0, 2).entry("vorn", 25).entry("vol", 0).bytes, true, dB(0),
         pc(25)},
        {"version 7 like version 2", Chunk(7, 1).entry("vorn", 30, pc(30)).bytes, true, vol, pc(30)},
        {"normalised within rounding of plain wins",
         Chunk(2, 1).entry("vorn", 25, std::nextafter(pc(25), 1.0f)).bytes, true, vol,
         std::nextafter(pc(25), 1.0f)},
        {"normalised disagrees with plain", Chunk(2, 1).entry("vorn", 25, 0.9f).bytes, true, vol, pc(25)},
        {"normalised above 1", Chunk(2, 1).entry("vorn", 25, 1.5f).bytes, true, vol, pc(25)},
        {"normalised below 0", Chunk(2, 1).entry("vorn", 25, -0.1f).bytes, true, vol, pc(25)},
        {"plain above the range", Chunk(2, 1).entry("vorn", aboveVorn, 1.5f).bytes, true, vol, 1.0f},
        {"plain below the range", Chunk(1, 1).entry("vol", belowVol).bytes, true, 0.0f, vorn},
        {"unknown id skipped", Chunk(2, 2).entry("vorm", 10, pc(10)).entry("vol", 6, dB(6)).bytes, true,
         dB(6), vorn},
        {"ids are case-sensitive", Chunk(2, 1).entry("Vorn", 10, pc(10)).bytes, true, vol, vorn},
        {"empty id", Chunk(2, 1).entry("", 10, pc(10)).bytes, true, vol, vorn},
        {"id of 255 bytes", Chunk(2, 1).entry(std::string(255, 'v'), 10, pc(10)).bytes, true, vol, vorn},
        {"later duplicate wins", Chunk(2, 2).entry("vorn", 10, pc(10)).entry("vorn", 20, pc(20)).bytes, true,
         vol, pc(20)},
        {"cut inside the second entry",
         Chunk(2, 2).entry("vol", -6, dB(-6)).entry("vorn", 30, pc(30)).cut(36).bytes, false, dB(-6), vorn},
        {"cut inside the second id",
         Chunk(2, 2).entry("vol", -6, dB(-6)).entry("vorn", 30, pc(30)).cut(27).bytes, false, dB(-6), vorn},
        {"count beyond the entries", Chunk(2, 3).entry("vol", -6, dB(-6)).bytes, false, dB(-6), vorn},
        {"version 1 entry read as version 2 runs short", Chunk(2, 1).entry("vorn", 25).bytes, false, vol,
         vorn},
        {"NaN plain skipped, rest applies", Chunk(1, 2).entry("vorn", kNaN).entry("vol", 6).bytes, true,
         dB(6), vorn},
        {"NaN plain and normalised skipped",
         Chunk(2, 2).entry("vorn", kNaN, kNaN).entry("vol", 6, dB(6)).bytes, true, dB(6), vorn},
        {"NaN normalised, plain decides", Chunk(2, 1).entry("vorn", 25, kNaN).bytes, true, vol, pc(25)},
        {"no extra length", Chunk(2, 1).entry("vorn", 30, pc(30)).bytes, true, vol, pc(30)},
        {"extra bytes", Chunk(2, 1).entry("vorn", 30, pc(30)).u32(3).u32(0x00ABCDEF).cut(32).bytes, true, vol,
         pc(30)},
        {"extra length one past the end", Chunk(2, 1).entry("vorn", 30, pc(30)).u32(3).u32(0).cut(31).bytes,
         true, vol, pc(30)},
        {"extra length past the end", Chunk(2, 1).entry("vorn", 30, pc(30)).u32(100).u32(0).bytes, true, vol,
         pc(30)},
        // p + 4 + E wraps around on 32-bit processors for this length.
        {"extra length near 2^32", Chunk(2, 1).entry("vorn", 30, pc(30)).u32(0xFFFFFFF0u).u32(0).bytes, true,
         vol, pc(30)},
        {"huge entry count", Chunk(2, 0xFFFFFFFFu).entry("vorn", 30, pc(30)).bytes, false, vol, pc(30)},
    };
    for (const RestoreCase& c : cases) {
        // A new instance for each case, so that nothing restored by one can hide a failure in the
        // next.
        EntryInstance instance = open();
        instance.setParameter(kVol, vol);
        instance.setParameter(kVorn, vorn);
        EXPECT_EQ(instance.setChunk(c.bytes), c.accepted) << c.what;
        // Exact equality works because the expected values come from the same table mapping, not
        // from rounded literals.
        EXPECT_EQ(instance.getParameter(kVol), c.volume) << c.what << ": Volume";
        EXPECT_EQ(instance.getParameter(kVorn), c.vorn) << c.what << ": Vorn";
        // Runs over the whole table, so a parameter that no case names is covered too.
        for (int p = 0; p < kNumParams; ++p)
            EXPECT_FALSE(std::isnan(instance.getParameter(p))) << c.what << ": " << kParamTable[p].id;
    }
}

// The bytes are a valid chunk that would move Vorn away from 0.9, so a size whose sign was ignored
// would show in the parameter and not only in the return value.
TEST_P(StateChunk, NegativeOrNoByteCountOrNoDataReadsNothing) {
    const int kVorn = fromtable::param("vorn");
    EntryInstance instance = open();
    instance.setParameter(kVorn, 0.9f);
    std::vector<uint8_t> chunk = Chunk(2, 1).entry("vorn", 30, fromtable::normalized(kVorn, 30)).bytes;
    const auto fresh = static_cast<VstIntPtr>(fromtable::chunk::kBytes);
    // The smallest value is listed because it has no positive counterpart: negating it overflows.
    for (VstIntPtr size : {VstIntPtr{-1}, -fresh, std::numeric_limits<VstIntPtr>::min(), VstIntPtr{0}}) {
        EXPECT_EQ(instance.dispatch(effSetChunk, 0, size, chunk.data()), 0) << size;
        EXPECT_EQ(instance.getParameter(kVorn), 0.9f) << size;
    }
    // A plausible size with no data: the pointer has to be checked before the header is read.
    EXPECT_EQ(instance.dispatch(effSetChunk, 0, fresh, nullptr), 0);
    EXPECT_EQ(instance.getParameter(kVorn), 0.9f);
}

TEST_P(StateChunk, RestoreTakesEffectAtTheNextBlockWithoutSmoothing) {
    // "No Vorn" at 0 dB passes the input through exactly; without the reset a
    // restore requests, the amount would glide down over 40 ms.
    EntryInstance source = open();
    // No block is processed before the save, so the chunk must hold the program's values as soon
    // as it is selected.
    source.setProgram(fromtable::program("No Vorn"));
    const std::vector<uint8_t> noVorn = source.getChunk();

    EntryInstance instance = open();
    instance.setProgram(fromtable::program("Max Vorn"));
    // A block at full amount comes first, so that there is something to glide down from and the
    // states are not silent. The restore then falls between two blocks, and the very first sample
    // of the next must already equal its input.
    Stereo warm = testSignal(512);
    processed(instance.effect(), warm);
    ASSERT_TRUE(instance.setChunk(noVorn));
    Stereo next = testSignal(256, 512);
    Stereo out = processed(instance.effect(), next);
    EXPECT_EQ(out.left, next.left);
    EXPECT_EQ(out.right, next.right);
}

}  // namespace
}  // namespace bindingtest
