// The main of every test binary. ctest runs a whole binary as one test, so a
// case skipped inside it would pass unseen: when every case that ran passed
// but some were skipped, the binary exits with kSkipped, which ctest reports
// as skipped (SKIP_RETURN_CODE); GoogleTest's output names the cases and why.
// A case skipped because its edition's format has nothing for it
// (NotInFormat.h) does not count: GoogleTest still lists it. A failure exits
// with 1 as before and is never reported as a skip.
#include <gtest/gtest.h>

#include <string>

#include "tests/NotInFormat.h"

namespace {

constexpr int kSkipped = 77;

bool notInFormat(const testing::TestResult& result) {
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped() && std::string(part.message()).find(testmain::kNotInFormat) != std::string::npos)
            return true;
    }
    return false;
}

// Skipped cases but those a format has nothing for.
int skippedHere() {
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    int skipped = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestResult& result = *suite.GetTestInfo(t)->result();
            if (result.Skipped() && !notInFormat(result)) ++skipped;
        }
    }
    return skipped;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (RUN_ALL_TESTS() != 0) return 1;
    return skippedHere() > 0 ? kSkipped : 0;
}
