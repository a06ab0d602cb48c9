// Our CLAP declarations against the published headers, compiled for this
// target: every record the same size, every field at the same offset, every
// flag, event type and status the same number.
#include <gtest/gtest.h>

#include <string>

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
        const std::string field = ours[i].field;
        EXPECT_EQ(ours[i].bytes, reference[i].bytes) << ours[i].record
                                                     << (field.empty()  ? " size"
                                                         : field == "=" ? " value"
                                                                        : "." + field);
    }
}

}  // namespace
}  // namespace claptest
