// 1.1.0's renders of the golden input, played again by every edition of this
// build, the values set by hand, at each setting and block size: the same
// bits. The LADSPA edition, which 1.1.0 did not have, too: it must sound as
// the others always have.
#include "EditionTest.h"
#include "Golden.h"

namespace formats {
namespace {

class GoldenRender : public EditionTest {};

TEST_P(GoldenRender, SoundsAsItDidIn110AtEverySettingAndBlockSize) {
    const golden::Recording input = golden::input();
    for (const float vorn : golden::kRenderedVorn) {
        const golden::Recording released = golden::render(vorn);
        ASSERT_EQ(released.sampleRate, input.sampleRate);
        for (const size_t block : golden::kRenderedBlocks) {
            const auto edition = open();
            golden::setByHand(*edition, vorn);
            activate(*edition, input.sampleRate, static_cast<int32_t>(block));
            const Stereo out = render(*edition, input.audio, block);
            edition->plugin().stop();
            EXPECT_TRUE(sameBits(out, released.audio)) << "Vorn " << vorn << " %, blocks of " << block;
        }
    }
}

VORNOUT_FOR_EACH_EDITION(GoldenRender);

}  // namespace
}  // namespace formats
