// Flush-to-zero inside a block, the host's own floating-point mode outside it.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>

#include "TestHost.h"
#include "framework/FloatModeGuard.h"

namespace {

// The bits that are modes, not sticky status flags: any float operation may
// change the latter.
#if defined(__x86_64__)
constexpr rux::FloatControl kControlBits = 0xFFC0;  // MXCSR 6..15
#elif defined(__aarch64__)
constexpr rux::FloatControl kControlBits = ~rux::FloatControl{0};  // FPCR holds modes only
#else
constexpr rux::FloatControl kControlBits =
    ~rux::FloatControl{0xF800009F};  // FPSCR without NZCV, QC, IDC, IOC..IXC
#endif

rux::FloatControl controlBits() {
    return rux::readFloatControl() & kControlBits;
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// 1e-30 * 1e-10 is subnormal. The operands come from memory and the product
// goes back to it, so the multiplication stays between the guard's
// instructions, which no load or store crosses.
volatile float gSmall = 1e-30f;
volatile float gFactor = 1e-10f;
volatile float gProduct;

void multiplyThroughMemory() {
    gProduct = gSmall * gFactor;
}

// Restores the test thread's mode whatever a test did to it.
class FloatModeTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = rux::saveFloatState(); }
    void TearDown() override { rux::restoreFloatState(saved_); }

private:
    rux::FloatState saved_{};
};

}  // namespace

TEST_F(FloatModeTest, GuardFlushesInsideAndRestoresTheModeOutside) {
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const rux::FloatControl before = controlBits();
    ASSERT_EQ(before & rux::kFlushToZeroBits, 0u);
    {
        rux::FloatModeGuard guard;
        EXPECT_EQ(controlBits(), before | rux::kFlushToZeroBits) << "only the flush bits change";
        multiplyThroughMemory();
        EXPECT_EQ(bitsOf(gProduct), 0u);
        std::fesetround(FE_TOWARDZERO);
    }
    EXPECT_EQ(controlBits(), before);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    multiplyThroughMemory();
    EXPECT_NE(bitsOf(gProduct), 0u) << "subnormals are back after the guard";
}

TEST_F(FloatModeTest, ProcessRunsFlushedAndTheHostsModeSurvivesTheBlock) {
    Instance<> plug;
    rux::FloatControl inside = 0;
    plug.fx->onProcess = [&](rux::ProcessContext&) {
        inside = rux::readFloatControl();
        std::fesetround(FE_TOWARDZERO);  // an effect that leaves a mess behind
    };
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    const rux::FloatControl before = controlBits();
    plug.run(4);
    EXPECT_EQ(controlBits(), before);
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    EXPECT_EQ(inside & kControlBits, before | rux::kFlushToZeroBits);
}

TEST_F(FloatModeTest, SubnormalWrittenByProcessIsFlushed) {
    Instance<> plug;
    plug.fx->onProcess = [](rux::ProcessContext& context) { context.outputs[0][0] = gSmall * gFactor; };
    float left[1] = {}, right[1] = {};
    float* outs[] = {left, right};
    plug.run(nullptr, outs, 1);
    EXPECT_EQ(bitsOf(left[0]), 0u);
}
