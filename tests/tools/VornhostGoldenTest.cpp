// The state files 1.1.0's vornhost saved from its VST 2, CLAP and VST 3
// editions (tests/golden/1.1.0): this vornhost takes each as coming from the
// same plug-in, and the plug-in renders with it what 1.1.0 rendered at the
// values it holds.
#include <gtest/gtest.h>

#include "VornhostFixture.h"

namespace {

const std::string kGolden = VORNOUT_GOLDEN_DIR "/1.1.0/";
// 1.1.0's render at the values the state files hold.
const std::string kRenderAtSavedValues = kGolden + "vst2-vorn37.wav";

TEST_F(VornhostTest, StateFilesSavedBy110LoadAsTheirOwnAndRenderAs110Did) {
    const struct {
        const char* state;
        const char* plugin;
    } cases[] = {
        {"vornhost-vst2.state", VORNOUT_PLUGIN},
        {"vornhost-clap.state", VORNOUT_CLAP_PLUGIN},
        {"vornhost-vst3.state", VORNOUT_VST3_BUNDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string out = path(std::string(c.state) + ".wav");
        const CommandResult render =
            run({"render", c.plugin, kGolden + "input.wav", out, "--state-in", kGolden + c.state});
        ASSERT_EQ(render.code, 0) << render.err;
        EXPECT_EQ(render.err, "") << "no warning of another plug-in's or an unnamed state";
        const CommandResult compare = run({"compare", out, kRenderAtSavedValues});
        EXPECT_EQ(compare.code, 0) << compare.out << compare.err;
    }
}

}  // namespace
