// The CLAP edition's state is the VST 2 edition's chunk, byte for byte, so a
// project moves between the formats; malformed state is treated exactly as
// the VST 2 edition treats it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClapHost.h"
#include "Vst2Edition.h"

namespace claptest {
namespace {

void setClap(const ClapInstance& clap, double volume, double vorn) {
    EventList events;
    events.paramValue(0, clap.paramId("Volume"), volume);
    events.paramValue(0, clap.paramId("Vorn"), vorn);
    clap.flush(events);
}

TEST(ClapState, MovesToTheVst2EditionAndBackUnchanged) {
    ClapInstance clap;
    vsthost::Instance vst2 = vst2Plugin().instantiate();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(clap.save(bytes));
    EXPECT_EQ(bytes, vst2.getChunk()) << "fresh instances";

    // Streams that take or give one byte at a time, as a host's may.
    setClap(clap, -3.5, 72);
    ASSERT_TRUE(clap.save(bytes, 1));
    ASSERT_TRUE(vst2.setChunk(bytes));
    EXPECT_EQ(vst2.getChunk(), bytes);
    EXPECT_EQ(vst2.parameterDisplay(vst2Index("vorn")), "72");
    EXPECT_EQ(vst2.parameterDisplay(vst2Index("vol")), "-3.5");

    ASSERT_TRUE(vst2.setParameterText(vst2Index("vorn"), "12"));
    ASSERT_TRUE(vst2.setParameterText(vst2Index("vol"), "5,5"));
    const std::vector<uint8_t> fromVst2 = vst2.getChunk();
    ClapInstance restored;
    ASSERT_TRUE(restored.load(fromVst2, 3));
    EXPECT_EQ(restored.value(restored.paramId("Vorn")), 12.0);
    EXPECT_EQ(restored.value(restored.paramId("Volume")), 5.5);
    ASSERT_TRUE(restored.save(bytes));
    EXPECT_EQ(bytes, fromVst2);
}

std::vector<uint8_t> u32(std::vector<uint8_t> bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    return bytes;
}

TEST(ClapState, MalformedStateAsTheVst2EditionTakesIt) {
    std::vector<uint8_t> valid;
    {
        ClapInstance source;
        setClap(source, 2, 20);
        ASSERT_TRUE(source.save(valid));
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
        {"cut inside the second entry", std::vector<uint8_t>(valid.begin(), valid.end() - 9)},
        {"count beyond the entries", u32({'R', 'U', 'X', 'P', 2, 0, 0, 0}, 3)},
        {"huge entry count", u32({'R', 'U', 'X', 'P', 2, 0, 0, 0}, 0xFFFFFFFFu)},
        {"extra length past the end", u32(std::vector<uint8_t>(valid.begin(), valid.end() - 4), 0xFFFFFFF0u)},
        {"valid", valid},
    };
    for (const Case& c : cases) {
        ClapInstance clap;
        vsthost::Instance vst2 = vst2Plugin().instantiate();
        setClap(clap, -6, 90);
        std::vector<uint8_t> before;
        ASSERT_TRUE(clap.save(before));
        ASSERT_TRUE(vst2.setChunk(before));

        EXPECT_EQ(clap.load(c.bytes), vst2.setChunk(c.bytes)) << c.what;
        std::vector<uint8_t> after;
        ASSERT_TRUE(clap.save(after));
        EXPECT_EQ(after, vst2.getChunk()) << c.what;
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
    ClapInstance clap;
    setClap(clap, -6, 90);
    std::vector<uint8_t> before;
    ASSERT_TRUE(clap.save(before));
    const auto* state = clap.extension<clap_plugin_state_t>(CLAP_EXT_STATE);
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
    std::vector<uint8_t> after;
    ASSERT_TRUE(clap.save(after));
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace claptest
