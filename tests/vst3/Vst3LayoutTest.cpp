// Our VST 3 declarations against the C-ABI headers of Debian's dpf-source,
// compiled for this target: every record the same size with every field at
// the same offset, every vtable slot at the same offset, every interface id
// the same 16 bytes, every constant the same value.
#include <gtest/gtest.h>

#include "Vst3LayoutFields.h"
#include "interfaces/Vst3.h"

namespace vst3test {
namespace {

const Declarations& reference() {
    static const Declarations declarations = referenceDeclarations();
    return declarations;
}

#define SKIP_WITHOUT_REFERENCE() \
    if (reference().ids.empty()) \
    GTEST_SKIP() << "no reference VST 3 headers at build time (Debian package dpf-source)"

void expectSameLayout(const std::vector<LayoutEntry>& ours, const std::vector<LayoutEntry>& reference) {
    ASSERT_EQ(ours.size(), reference.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_STREQ(ours[i].record, reference[i].record);
        ASSERT_STREQ(ours[i].field, reference[i].field);
        EXPECT_EQ(ours[i].bytes, reference[i].bytes)
            << ours[i].record << (ours[i].field[0] != '\0' ? "." : " size") << ours[i].field;
    }
}

TEST(Vst3Layout, EveryRecordAsTheReferenceHeadersLayItOut) {
    SKIP_WITHOUT_REFERENCE();
    expectSameLayout(ourDeclarations().records, reference().records);
}

TEST(Vst3Layout, EveryVtableSlotWhereTheReferenceHeadersPutIt) {
    SKIP_WITHOUT_REFERENCE();
    expectSameLayout(ourDeclarations().vtables, reference().vtables);
}

TEST(Vst3Layout, EveryInterfaceIdByteForByte) {
    SKIP_WITHOUT_REFERENCE();
    const std::vector<IdEntry> ours = ourDeclarations().ids;
    ASSERT_EQ(ours.size(), reference().ids.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        for (size_t byte = 0; byte < ours[i].bytes.size(); ++byte)
            EXPECT_EQ(ours[i].bytes[byte], reference().ids[i].bytes[byte])
                << ours[i].interface << " id, byte " << byte;
    }
}

TEST(Vst3Layout, EveryConstantAsTheReferenceHeadersDefineIt) {
    SKIP_WITHOUT_REFERENCE();
    const std::vector<ConstantEntry> ours = ourDeclarations().constants;
    ASSERT_EQ(ours.size(), reference().constants.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i].value, reference().constants[i].value) << ours[i].name;
}

// The values the reference headers give only in comments, and those built
// from others.
TEST(Vst3Layout, ConstantsTheReferenceHeadersLeaveAsComments) {
    const struct {
        const char* name;
        int64_t ours, published;
    } cases[] = {
        {"PFactoryInfo::kUnicode", vst3::PFactoryInfo::kUnicode, 0x10},
        {"PClassInfo::kManyInstances", vst3::PClassInfo::kManyInstances, 0x7FFFFFFF},
        {"kStereo", static_cast<int64_t>(vst3::kStereo), 0x3},
        {"kRootUnitId", vst3::kRootUnitId, 0},
        {"kNoProgramListId", vst3::kNoProgramListId, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.ours, c.published) << c.name;
}

}  // namespace
}  // namespace vst3test
