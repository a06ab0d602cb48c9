// A host may hand an edition the same buffers for input and output: the
// sound is exactly that of separate buffers, in long blocks and in blocks of
// one frame, with parameter changes on the way.
#include "Audio.h"
#include "EditionTest.h"

namespace formats {
namespace {

constexpr double kSampleRate = 48000.0;

class InPlace : public EditionTest {};

TEST_P(InPlace, SoundsAsSeparateBuffers) {
    const Stereo in = testSignal(static_cast<size_t>(kSampleRate / 5), kSampleRate);
    for (const size_t block : {size_t{1}, size_t{1000}}) {
        Stereo outs[2];
        for (const bool inPlace : {false, true}) {
            const auto edition = open();
            activate(*edition, kSampleRate, static_cast<int32_t>(block));
            const vornout::ParamRow& row = vornout::kParamTable[block % vornout::kNumParams];
            outs[inPlace] = render(
                *edition, in, block,
                [&](size_t n) {
                    if (n % 7 == 3) {
                        const double plain = row.minValue + (row.maxValue - row.minValue) * (n % 5) / 4.0;
                        edition->send(
                            static_cast<int>(block % vornout::kNumParams),
                            edition->toFormat(static_cast<int>(block % vornout::kNumParams), plain));
                    }
                },
                inPlace);
        }
        EXPECT_TRUE(sameBits(outs[true], outs[false])) << "blocks of " << block;
        EXPECT_TRUE(allFinite(outs[true]));
    }
}

VORNOUT_FOR_EACH_EDITION(InPlace);

}  // namespace
}  // namespace formats
