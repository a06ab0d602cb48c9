// The VST 3 edition against the VST 2 edition on the same input: the same
// audio to the last bit for whole blocks, in place or not, and with parameter
// changes stamped inside a block; the same texts and state bytes; programs,
// bypass, and what a careless or hostile host may send.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Vst3Edition.h"
#include "effect/Definition.h"
#include "interfaces/Vst3Text.h"
#include "pluginhost/Vst3MemoryStream.h"

namespace vst3test {
namespace {

using pluginhost::Vst3ParameterChanges;

// Frames [start, start + frames) through the VST 2 edition.
void vst2Block(const vsthost::Instance& vst2, Stereo& in, Stereo& out, int32_t start, int32_t frames) {
    float* inputs[2] = {in.left.data() + start, in.right.data() + start};
    float* outputs[2] = {out.left.data() + start, out.right.data() + start};
    vst2.process(inputs, outputs, frames);
}

const char* paramName(const char* stateId) {
    return vornout::kParamTable[vornout::paramIndex(stateId)].name;
}

TEST(Vst3Render, BitIdenticalToTheVst2Edition) {
    constexpr int32_t kFrames = 9000;  // a last block shorter than the others
    const Stereo signal = testSignal(kFrames);
    for (const char* vorn : {"0", "50", "80", "100"}) {
        for (int32_t block : {1, 64, 1000, 4096}) {
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string("Vorn ") + vorn + ", blocks of " + std::to_string(block) +
                             (inPlace ? ", in place" : ""));
                Stereo vst2In = signal, vst3In = signal;
                Stereo vst2Out(kFrames, 9.0f), vst3Out(kFrames, 9.0f);
                Stereo& vst2Dest = inPlace ? vst2In : vst2Out;
                Stereo& vst3Dest = inPlace ? vst3In : vst3Out;
                const vsthost::Instance vst2 = vst2At({{"vorn", vorn}, {"vol", "-1.5"}}, block);
                Edition vst3;
                vst3.start(block);
                // A host hands the processor its values with the first block.
                Vst3ParameterChanges first;
                first.set(vst3.idOf(paramName("vorn")), vst3.valueOf(paramName("vorn"), vorn));
                first.set(vst3.idOf(paramName("vol")), vst3.valueOf(paramName("vol"), "-1.5"));
                for (int32_t start = 0; start < kFrames; start += block) {
                    const int32_t frames = std::min(block, kFrames - start);
                    vst2Block(vst2, vst2In, vst2Dest, start, frames);
                    ASSERT_EQ(vst3.process(vst3In, vst3Dest, start, frames, start == 0 ? &first : nullptr),
                              vst3::kResultOk);
                }
                EXPECT_TRUE(sameBits(vst2Dest, vst3Dest)) << largestDifference(vst2Dest, vst3Dest);
            }
        }
    }
}

// Changes stamped inside a block take effect at their frame: the same as the
// VST 2 edition's block cut there, with the value set between the pieces.
TEST(Vst3Render, ChangesInsideABlockTakeEffectAtTheirFrame) {
    constexpr int32_t kFrames = 4096;
    const Stereo signal = testSignal(kFrames);
    Stereo vst2In = signal, vst3In = signal, vst2Out(kFrames), vst3Out(kFrames);
    const vsthost::Instance vst2 = vst2At({{"vorn", "20"}}, kFrames);
    vst2Block(vst2, vst2In, vst2Out, 0, 1000);
    vst2.setParameterText(vornout::paramIndex("vorn"), "90");
    vst2Block(vst2, vst2In, vst2Out, 1000, 2000);
    vst2.setParameterText(vornout::paramIndex("vol"), "-6");
    vst2.setParameterText(vornout::paramIndex("vorn"), "40");
    vst2Block(vst2, vst2In, vst2Out, 3000, kFrames - 3000);

    Edition vst3;
    vst3.start(kFrames);
    const vst3::ParamID vorn = vst3.idOf(paramName("vorn")), vol = vst3.idOf(paramName("vol"));
    Vst3ParameterChanges changes;
    changes.add(vorn, 0, vst3.valueOf(paramName("vorn"), "20"));
    changes.add(vorn, 1000, vst3.valueOf(paramName("vorn"), "90"));
    changes.add(vorn, 3000, vst3.valueOf(paramName("vorn"), "40"));
    changes.add(vol, 3000, vst3.valueOf(paramName("vol"), "-6"));
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, kFrames, &changes), vst3::kResultOk);
    EXPECT_TRUE(sameBits(vst2Out, vst3Out)) << largestDifference(vst2Out, vst3Out);
}

// Switched off and on again at another rate, it sounds as a new instance at
// that rate.
TEST(Vst3Render, ReactivatedAtAnotherRateSoundsFresh) {
    constexpr int32_t kFrames = 4000;
    const Stereo signal = testSignal(kFrames);
    Stereo in = signal, once(kFrames), again(kFrames), fresh(kFrames);
    Edition used, unused;
    used.start(kFrames);
    ASSERT_EQ(used.process(in, once, 0, kFrames), vst3::kResultOk);
    used.stop();
    for (Edition* e : {&used, &unused}) {
        ASSERT_EQ(e->setup(96000.0, kFrames), vst3::kResultOk);
        ASSERT_EQ(e->component->vtbl->setActive(e->component, 1), vst3::kResultOk);
    }
    ASSERT_EQ(used.process(in, again, 0, kFrames), vst3::kResultOk);
    ASSERT_EQ(unused.process(in, fresh, 0, kFrames), vst3::kResultOk);
    EXPECT_TRUE(sameBits(again, fresh)) << largestDifference(again, fresh);
    EXPECT_GT(largestDifference(once, fresh), 1e-4f) << "the rate mattered";
}

// The factory programs, as a list under the root unit and as the steps of
// the program-change parameter. Selecting one in a block sounds as the VST 2
// edition's program, and the processor reports the values it set.
TEST(Vst3Programs, AListThatSetsTheValuesAndReportsThem) {
    Edition vst3;
    void* found = nullptr;
    ASSERT_EQ(vst3.controller->vtbl->base.unknown.queryInterface(vst3.controller, vst3::IUnitInfo::iid.bytes,
                                                                 &found),
              vst3::kResultOk);
    auto* units = static_cast<vst3::IUnitInfo*>(found);
    vst3::ProgramListInfo list{};
    ASSERT_EQ(units->vtbl->getProgramListInfo(units, 0, &list), vst3::kResultOk);
    const int32_t count = static_cast<int32_t>(std::size(vornout::kProgramTable));
    ASSERT_EQ(list.programCount, count);
    for (int32_t p = 0; p < count; ++p) {
        vst3::String128 name{};
        ASSERT_EQ(units->vtbl->getProgramName(units, list.id, p, name), vst3::kResultOk);
        EXPECT_EQ(vst3::fromUtf16(name, vst3::kString128Size), vornout::kProgramTable[p].name);
    }
    vst3::String128 name{};
    EXPECT_EQ(units->vtbl->getProgramName(units, list.id, count, name), vst3::kInvalidArgument);
    units->vtbl->unknown.release(units);

    const int32_t maxVorn = 3;
    constexpr int32_t kFrames = 3000;
    const Stereo signal = testSignal(kFrames);
    Stereo vst2In = signal, vst3In = signal, vst2Out(kFrames), vst3Out(kFrames);
    const vsthost::Instance vst2 = vst2At({}, kFrames);
    vst2Block(vst2, vst2In, vst2Out, 0, 1200);
    vst2.setProgram(maxVorn);
    vst2Block(vst2, vst2In, vst2Out, 1200, kFrames - 1200);

    vst3.start(kFrames);
    Vst3ParameterChanges changes, reported;
    changes.add(vst3.idOf("Program"), 1200, static_cast<double>(maxVorn) / (count - 1));
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, kFrames, &changes, &reported), vst3::kResultOk);
    EXPECT_TRUE(sameBits(vst2Out, vst3Out)) << largestDifference(vst2Out, vst3Out);

    // Every parameter, at the value the program gave it and the frame it
    // took effect.
    for (int i = 0; i < vornout::kNumParams; ++i) {
        const char* name = vornout::kParamTable[i].name;
        const auto points = reported.points(vst3.idOf(name));
        ASSERT_EQ(points.size(), 1u) << name;
        EXPECT_EQ(points[0].first, 1200) << name;
        EXPECT_EQ(static_cast<float>(points[0].second), vst2.getParameter(i)) << name;
    }
}

// A host may send values of its own in a program's block, at the program's
// frame or later: they apply after it, and the processor reports them after
// the program's values, so that the last value reported for a parameter is
// the one it plays. A host that takes reported values for its own (Ardour
// does) would otherwise show, and save, the program's.
TEST(Vst3Programs, ValuesSentAfterAProgramInItsBlockAreReportedLast) {
    const int32_t maxVorn = 3;
    const int32_t count = static_cast<int32_t>(std::size(vornout::kProgramTable));
    const int vorn = vornout::paramIndex("vorn"), vol = vornout::paramIndex("vol");
    constexpr int32_t kFrames = 3000, kProgramAt = 1200, kVolumeAt = 2000;
    const Stereo signal = testSignal(kFrames);
    Stereo vst2In = signal, vst3In = signal, vst2Out(kFrames), vst3Out(kFrames);
    Edition vst3;
    const double vorn80 = vst3.valueOf(paramName("vorn"), "80");
    const double volDown = vst3.valueOf(paramName("vol"), "-12");

    const vsthost::Instance vst2 = vst2At({}, kFrames);
    vst2Block(vst2, vst2In, vst2Out, 0, kProgramAt);
    vst2.setProgram(maxVorn);
    vst2.setParameter(vorn, static_cast<float>(vorn80));
    vst2Block(vst2, vst2In, vst2Out, kProgramAt, kVolumeAt - kProgramAt);
    vst2.setParameter(vol, static_cast<float>(volDown));
    vst2Block(vst2, vst2In, vst2Out, kVolumeAt, kFrames - kVolumeAt);

    vst3.start(kFrames);
    Vst3ParameterChanges changes, reported;
    changes.add(vst3.idOf("Program"), kProgramAt, static_cast<double>(maxVorn) / (count - 1));
    changes.add(vst3.idOf(paramName("vorn")), kProgramAt, vorn80);
    changes.add(vst3.idOf(paramName("vol")), kVolumeAt, volDown);
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, kFrames, &changes, &reported), vst3::kResultOk);
    EXPECT_TRUE(sameBits(vst2Out, vst3Out)) << largestDifference(vst2Out, vst3Out);

    // Vorn: the host's value replaces the program's at the same frame. Volume:
    // the program's value at its frame, then the host's at its own.
    using Points = std::vector<std::pair<int32_t, float>>;
    const auto reportedOf = [&](int index) {
        Points points;
        for (const auto& [frame, value] : reported.points(vst3.idOf(vornout::kParamTable[index].name)))
            points.emplace_back(frame, static_cast<float>(value));
        return points;
    };
    EXPECT_EQ(reportedOf(vorn), (Points{{kProgramAt, vst2.getParameter(vorn)}}));
    const float programVolume = static_cast<float>(vst3.valueOf(paramName("vol"), "0"));
    EXPECT_EQ(reportedOf(vol), (Points{{kProgramAt, programVolume}, {kVolumeAt, vst2.getParameter(vol)}}));
}

}  // namespace
}  // namespace vst3test
