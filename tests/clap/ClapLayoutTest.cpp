// Our CLAP declarations against the published headers, compiled for this
// target: every record the same size, every field at the same offset.
#include <gtest/gtest.h>

#include <cstring>

#include "ClapLayoutFields.h"

namespace claptest {
namespace {

TEST(ClapLayout, EveryRecordAsTheReferenceHeadersLayItOut) {
    const std::vector<LayoutEntry> ours = ourLayout();
    const std::vector<LayoutEntry> reference = referenceLayout();
    if (reference.empty())
        GTEST_SKIP() << "no reference CLAP headers at build time (Debian package dpf-source)";
    ASSERT_EQ(ours.size(), reference.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_STREQ(ours[i].record, reference[i].record);
        ASSERT_STREQ(ours[i].field, reference[i].field);
        EXPECT_EQ(ours[i].bytes, reference[i].bytes)
            << ours[i].record << (ours[i].field[0] != '\0' ? "." : " size") << ours[i].field;
    }
}

}  // namespace
}  // namespace claptest
