// The main of every test binary. ctest runs a whole binary as one test, so a
// case skipped inside it would pass unseen: when every case that ran passed
// but some were skipped, the binary exits with kSkipped, which ctest reports
// as skipped (SKIP_RETURN_CODE); GoogleTest's output names the cases and why.
// A failure exits with 1 as before and is never reported as a skip.
#include <gtest/gtest.h>

namespace {

constexpr int kSkipped = 77;

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (RUN_ALL_TESTS() != 0) return 1;
    return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkipped : 0;
}
