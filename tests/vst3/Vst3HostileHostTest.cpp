// What a careless or hostile VST 3 host may send: answered with the
// interface's error results, never a crash, and nothing it sent reaches the
// values or the audio unchecked.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "Vst3Edition.h"
#include "effect/Definition.h"

namespace vst3test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const char* nameOf(const char* stateId) {
    return vornout::kParamTable[vornout::paramIndex(stateId)].name;
}

TEST(Vst3HostileHost, SettingsOnlyForSingleFloatsAtUsableRates) {
    Edition vst3;
    EXPECT_EQ(vst3.processor->vtbl->canProcessSampleSize(vst3.processor, vst3::kSample32), vst3::kResultOk);
    EXPECT_EQ(vst3.processor->vtbl->canProcessSampleSize(vst3.processor, vst3::kSample64),
              vst3::kResultFalse);
    EXPECT_EQ(vst3.setup(kSampleRate, 512, vst3::kSample64), vst3::kResultFalse);
    for (double rate : {0.0, -48000.0, kNaN, kInfinity, 1e12})
        EXPECT_EQ(vst3.setup(rate, 512), vst3::kResultFalse) << rate;
    for (int32_t block : {0, -1}) EXPECT_EQ(vst3.setup(kSampleRate, block), vst3::kResultFalse) << block;
    EXPECT_EQ(vst3.processor->vtbl->setupProcessing(vst3.processor, nullptr), vst3::kInvalidArgument);

    vst3::SpeakerArrangement mono = vst3::kSpeakerL, stereo = vst3::kStereo;
    EXPECT_EQ(vst3.processor->vtbl->setBusArrangements(vst3.processor, &mono, 1, &mono, 1),
              vst3::kResultFalse);
    EXPECT_EQ(vst3.processor->vtbl->setBusArrangements(vst3.processor, &stereo, 1, &stereo, 1),
              vst3::kResultOk);
    EXPECT_EQ(vst3.processor->vtbl->setBusArrangements(vst3.processor, nullptr, 0, &stereo, 1),
              vst3::kResultFalse);
    vst3::BusInfo bus{};
    EXPECT_EQ(vst3.component->vtbl->getBusInfo(vst3.component, vst3::kAudio, vst3::kInput, 1, &bus),
              vst3::kInvalidArgument);
    EXPECT_EQ(vst3.component->vtbl->getBusInfo(vst3.component, vst3::kEvent, vst3::kInput, 0, &bus),
              vst3::kInvalidArgument);
    EXPECT_EQ(vst3.component->vtbl->getBusCount(vst3.component, vst3::kEvent, vst3::kInput), 0);
}

TEST(Vst3HostileHost, UnknownInterfacesAreNotFound) {
    Edition vst3;
    const vst3::Uid unknown = vst3::makeUid(0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF);
    for (vst3::FUnknown* object : {reinterpret_cast<vst3::FUnknown*>(vst3.component),
                                   reinterpret_cast<vst3::FUnknown*>(vst3.controller)}) {
        void* found = &vst3;
        EXPECT_EQ(object->vtbl->queryInterface(object, unknown.bytes, &found), vst3::kNoInterface);
        EXPECT_EQ(found, nullptr);
    }
    // The component is no controller, and the controller no processor.
    void* found = nullptr;
    EXPECT_EQ(vst3.component->vtbl->base.unknown.queryInterface(vst3.component,
                                                                vst3::IEditController::iid.bytes, &found),
              vst3::kNoInterface);
    EXPECT_EQ(vst3.controller->vtbl->base.unknown.queryInterface(vst3.controller,
                                                                 vst3::IAudioProcessor::iid.bytes, &found),
              vst3::kNoInterface);
}

TEST(Vst3HostileHost, ControllerValuesOutsideTheirRangeOrNotNumbers) {
    Edition vst3;
    vst3::IEditController* c = vst3.controller;
    const vst3::ParamID vorn = vst3.idOf(nameOf("vorn"));
    const double before = c->vtbl->getParamNormalized(c, vorn);
    EXPECT_EQ(c->vtbl->setParamNormalized(c, vorn, kNaN), vst3::kInvalidArgument);
    EXPECT_EQ(c->vtbl->getParamNormalized(c, vorn), before);
    for (double value : {7.0, kInfinity, -7.0, -kInfinity}) {
        ASSERT_EQ(c->vtbl->setParamNormalized(c, vorn, value), vst3::kResultOk) << value;
        EXPECT_EQ(c->vtbl->getParamNormalized(c, vorn), value > 0 ? 1.0 : 0.0) << value;
    }

    const vst3::ParamID nobody = vst3.idOf(nameOf("vorn")) ^ 0x1234;
    vst3::String128 text{};
    vst3::ParameterInfo info{};
    EXPECT_EQ(c->vtbl->setParamNormalized(c, nobody, 0.5), vst3::kInvalidArgument);
    EXPECT_EQ(c->vtbl->getParamStringByValue(c, nobody, 0.5, text), vst3::kInvalidArgument);
    EXPECT_EQ(c->vtbl->getParamStringByValue(c, vorn, kNaN, text), vst3::kInvalidArgument);
    EXPECT_EQ(c->vtbl->getParamStringByValue(c, vorn, 0.5, nullptr), vst3::kInvalidArgument);
    EXPECT_EQ(c->vtbl->getParameterInfo(c, -1, &info), vst3::kInvalidArgument);
    EXPECT_EQ(c->vtbl->getParameterInfo(c, c->vtbl->getParameterCount(c), &info), vst3::kInvalidArgument);
    vst3::String128 garbage{u'x', u'y', u'z'};
    vst3::ParamValue value = 0.25;
    EXPECT_EQ(c->vtbl->getParamValueByString(c, vorn, garbage, &value), vst3::kResultFalse);
    EXPECT_EQ(value, 0.25);
    EXPECT_EQ(c->vtbl->getParamValueByString(c, vorn, nullptr, &value), vst3::kInvalidArgument);
}

// Parameter changes that are no numbers are dropped, the bypass's and the
// program's too; out of range they are clamped: the audio is the VST 2
// edition's at the value that remains.
TEST(Vst3HostileHost, ProcessorChangesOutsideTheirRangeOrNotNumbers) {
    constexpr int32_t kFrames = 2000;
    Stereo vst2In = testSignal(kFrames), vst3In = testSignal(kFrames), vst2Out(kFrames), vst3Out(kFrames);
    const vsthost::Instance vst2 = vst2At({{"vorn", "100"}, {"vol", "-12"}}, kFrames);
    float* in[2] = {vst2In.left.data(), vst2In.right.data()};
    float* out[2] = {vst2Out.left.data(), vst2Out.right.data()};
    vst2.process(in, out, kFrames);

    Edition vst3;
    vst3.start(kFrames);
    pluginhost::Vst3ParameterChanges changes;
    const vst3::ParamID vorn = vst3.idOf(nameOf("vorn")), vol = vst3.idOf(nameOf("vol"));
    changes.add(vorn, 0, 7.0);
    changes.add(vol, 0, -3.0);
    changes.add(vorn, 500, kNaN);
    changes.add(vol, 700, -kInfinity);
    changes.add(vorn, 900, kInfinity);
    changes.add(0x7fff1234, 1000, 0.5);  // no parameter's
    changes.add(vst3.idOf("Program"), 1100, kNaN);
    changes.add(vst3.idOf("Bypass"), 1200, kNaN);
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, kFrames, &changes), vst3::kResultOk);
    EXPECT_TRUE(sameBits(vst2Out, vst3Out)) << largestDifference(vst2Out, vst3Out);
}

// Points stamped before a block's first frame apply at it, and points past
// its last frame after it; the values the processor reports (a program's)
// lie inside the block all the same, in a block of no frames at its start.
TEST(Vst3HostileHost, PointsOutsideTheBlockApplyAtItsEdgesAndAreReportedInsideIt) {
    constexpr int32_t kBlock = 1000, kFrames = 3 * kBlock;
    const int32_t maxVorn = 3, last = static_cast<int32_t>(std::size(vornout::kProgramTable)) - 1;
    Stereo vst2In = testSignal(kFrames), vst3In = testSignal(kFrames), vst2Out(kFrames), vst3Out(kFrames);
    const vsthost::Instance vst2 = vst2At({}, kBlock);
    const auto vst2Block = [&](int32_t block) {
        float* in[2] = {vst2In.left.data() + block * kBlock, vst2In.right.data() + block * kBlock};
        float* out[2] = {vst2Out.left.data() + block * kBlock, vst2Out.right.data() + block * kBlock};
        vst2.process(in, out, kBlock);
    };
    Edition vst3;
    const double vorn80 = vst3.valueOf(nameOf("vorn"), "80");
    vst2Block(0);
    vst2.setParameter(vornout::paramIndex("vorn"), static_cast<float>(vorn80));
    vst2Block(1);
    vst2.setProgram(maxVorn);
    vst2Block(2);

    vst3.start(kBlock);
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, kBlock), vst3::kResultOk);
    pluginhost::Vst3ParameterChanges changes, reported;
    changes.add(vst3.idOf(nameOf("vorn")), -100, vorn80);
    changes.add(vst3.idOf("Program"), kBlock + 50, static_cast<double>(maxVorn) / last);
    const auto reportedOffsets = [&] {
        std::vector<int32_t> offsets;
        for (int i = 0; i < vornout::kNumParams; ++i) {
            for (const auto& point : reported.points(vst3.idOf(vornout::kParamTable[i].name)))
                offsets.push_back(point.first);
        }
        return offsets;
    };
    ASSERT_EQ(vst3.process(vst3In, vst3Out, kBlock, kBlock, &changes, &reported), vst3::kResultOk);
    EXPECT_EQ(reportedOffsets(), std::vector<int32_t>(vornout::kNumParams, kBlock - 1));
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 2 * kBlock, kBlock), vst3::kResultOk);
    EXPECT_TRUE(sameBits(vst2Out, vst3Out)) << largestDifference(vst2Out, vst3Out);

    changes.clear();
    reported.clear();
    changes.add(vst3.idOf("Program"), 10, 0.0);
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, 0, &changes, &reported), vst3::kResultOk);
    EXPECT_EQ(reportedOffsets(), std::vector<int32_t>(vornout::kNumParams, 0));
}

TEST(Vst3HostileHost, BlocksItCannotTakeAreRefusedUntouched) {
    Edition vst3;
    Stereo in = testSignal(256), out(256, 9.0f);
    EXPECT_EQ(vst3.process(in, out, 0, 256), vst3::kNotInitialized) << "before switching on";
    vst3.start(256);
    EXPECT_EQ(vst3.process(in, out, 0, 256, nullptr, nullptr, vst3::kSample64), vst3::kResultFalse);
    EXPECT_TRUE(sameBits(out, Stereo(256, 9.0f))) << "64-bit samples are not read as 32-bit ones";
    EXPECT_EQ(vst3.processor->vtbl->process(vst3.processor, nullptr), vst3::kInvalidArgument);

    // No buses, no frames, or a negative count: nothing to do, nothing broken.
    vst3::ProcessData bare{};
    bare.symbolicSampleSize = vst3::kSample32;
    for (int32_t frames : {0, 64, -64}) {
        bare.numSamples = frames;
        EXPECT_EQ(vst3.processor->vtbl->process(vst3.processor, &bare), vst3::kResultOk) << frames;
    }
    EXPECT_EQ(vst3.process(in, out, 0, 256), vst3::kResultOk);
    for (float sample : out.left) ASSERT_TRUE(std::isfinite(sample));
}

}  // namespace
}  // namespace vst3test
