// The host record and its parameter routines with a test effect: the effect's
// description copied into the record, and what the effect hears of parameter
// changes. The entry point with Vorn Out is in HostRecordCases.cpp.
#include <gtest/gtest.h>

#include "TestHost.h"

TEST(ProbeHostRecord, DescribesThePlugin) {
    auto made = std::make_unique<ProbeEffect>();
    made->addParameter(makeParam("a", 0, 1, 0));
    made->addParameter(makeParam("b", 0, 1, 0));
    made->addProgram("one", {});
    made->numInputs = 1;
    made->numOutputs = 3;
    made->initialDelay = 64;
    made->uniqueId = 0x5471377A;
    made->version = 1100;
    // Taken before the move, which leaves `made` null; the instance then owns the effect, so the
    // pointer stays good for the comparison.
    rux::Plugin* plugin = made.get();
    Instance<> plug(std::move(made));
    const AEffect& e = *plug.effect;
    EXPECT_EQ(e.magic, kEffectMagic);
    EXPECT_EQ(e.object, plugin);
    EXPECT_EQ(rux::vst2::hostRecordOf(plug.effect).hostCallback, &TestHost::callback);
    EXPECT_EQ(e.numPrograms, 1);
    EXPECT_EQ(e.numParams, 2);
    EXPECT_EQ(e.numInputs, 1);
    EXPECT_EQ(e.numOutputs, 3);
    // 48 is 16 + 32, so exactly these two flag bits are set and all others are clear.
    EXPECT_EQ(e.flags, 48);
    EXPECT_EQ(e.initialDelay, 64);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_EQ(e.uniqueID, 0x5471377A);
    EXPECT_EQ(e.version, 1100);
    EXPECT_EQ(e.process, nullptr);
    EXPECT_EQ(e.processDoubleReplacing, nullptr);
    EXPECT_NE(e.processReplacing, nullptr);
    // Any set bit in one of the four fields survives the OR, so one check covers them all.
    EXPECT_EQ(e.resvd1 | e.resvd2 | e.realQualities | e.offQualities, 0);
}

TEST(ProbeHostRecord, ParameterRoutinesClampAndIgnoreBadIndices) {
    auto made = std::make_unique<ProbeEffect>();
    made->addParameter(makeParam("a", 0, 100, 50));
    made->addParameter(makeParam("b", 0, 100, 50));
    Instance<> plug(std::move(made));
    AEffect* e = plug.effect;
    struct {
        int32_t index;
        float value;
        float stored;  // read back from index 1
    } const cases[] = {{1, 1.7f, 1.0f}, {1, -0.3f, 0.0f}, {1, 0.3f, 0.3f}, {-1, 0.9f, 0.5f}, {2, 0.9f, 0.5f}};
    for (const auto& c : cases) {
        e->setParameter(e, 1, 0.5f);
        // The reset to 0.5 may itself be heard as a change, so it is cleared before the call under
        // test.
        plug.fx->changes.clear();
        e->setParameter(e, c.index, c.value);
        EXPECT_EQ(e->getParameter(e, 1), c.stored) << c.index << " " << c.value;
        EXPECT_EQ(plug.fx->changes.size(), c.index == 1 ? 1u : 0u);
    }
    e->setParameter(e, 1, 0.3f);
    ASSERT_FALSE(plug.fx->changes.empty());
    // 0.3 of the range 0 to 100 is 30; the tolerance absorbs float rounding.
    EXPECT_NEAR(plug.fx->changes.back().second, 30.0f, 1e-5f) << "the effect hears the plain value";
    EXPECT_EQ(e->getParameter(e, -1), 0.0f);
    EXPECT_EQ(e->getParameter(e, 2), 0.0f);
}
