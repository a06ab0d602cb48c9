// The parameters as the controller lists them: every row of the table and the
// program, under ids that never change and at the table's defaults; and the
// program and bypass values, which the controller and the processor read
// alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Vst3Edition.h"
#include "effect/Definition.h"
#include "interfaces/Vst3Text.h"

namespace vst3test {
namespace {

using pluginhost::Vst3ParameterChanges;

constexpr int32_t kBlock = 512;
constexpr int32_t kNumPrograms = static_cast<int32_t>(std::size(vornout::kProgramTable));

const vornout::ParamRow& rowOf(std::string_view stateId) {
    for (const vornout::ParamRow& row : vornout::kParamTable) {
        if (row.id == stateId) return row;
    }
    ADD_FAILURE() << "no row " << stateId;
    return vornout::kParamTable[0];
}

double normalizedDefault(const vornout::ParamRow& row) {
    return vornout::paramSpecOf(row).toNormalized(row.defaultValue);
}

const char* bypassTitle() {
    return vornout::kParamTable[vornout::kBypassRow].name;
}

// Hosts keep these ids in their projects and automation: fixed forever.
TEST(Vst3Params, EveryRowAndTheProgramUnderFixedIdsAtTheirDefaults) {
    struct Fixed {
        const char* stateId;  // the row's; null for the program
        vst3::ParamID id;
    };
    const Fixed fixed[] = {
        {"vol", 0x1821809Au}, {"vorn", 0x5072990Au}, {"bypass", 0x5DCB1CADu}, {nullptr, 0x3D8466CBu}};
    const auto titleOf = [](const Fixed& f) {
        return std::string(f.stateId != nullptr ? rowOf(f.stateId).name : "Program");
    };
    Edition vst3;
    vst3::IEditController* c = vst3.controller;
    const int32_t count = c->vtbl->getParameterCount(c);
    ASSERT_EQ(count, static_cast<int32_t>(std::size(fixed)));
    for (int32_t i = 0; i < count; ++i) {
        vst3::ParameterInfo info{};
        ASSERT_EQ(c->vtbl->getParameterInfo(c, i, &info), vst3::kResultOk);
        const std::string title = vst3::fromUtf16(info.title, vst3::kString128Size);
        SCOPED_TRACE(title);
        const Fixed* f = std::find_if(std::begin(fixed), std::end(fixed),
                                      [&](const Fixed& f) { return titleOf(f) == title; });
        ASSERT_NE(f, std::end(fixed));
        EXPECT_EQ(info.id, f->id);
        // The program's default is the first program, at 0.
        const double byDefault = f->stateId != nullptr ? normalizedDefault(rowOf(f->stateId)) : 0.0;
        EXPECT_EQ(info.defaultNormalizedValue, byDefault);
        EXPECT_EQ(vst3.controllerValue(info.id), byDefault) << "where a fresh instance starts";
    }
}

// The value of parameter `stateId` that program `program` sets.
double programValue(int32_t program, const char* stateId) {
    for (const vornout::ProgramValue& v : vornout::kProgramTable[program].values) {
        if (std::string_view(v.id) == stateId)
            return vornout::paramSpecOf(rowOf(stateId)).toNormalized(v.plain);
    }
    ADD_FAILURE() << "program " << program << " sets no " << stateId;
    return -1.0;
}

// A program value selects the nearest program, on both sides: values just
// short of a program's step and just past it, where cutting off the fraction
// would take another. Each program sets Vorn to a value of its own, which
// tells them apart.
TEST(Vst3Params, AProgramValueSelectsTheNearestProgramOnBothSides) {
    const int32_t last = kNumPrograms - 1;
    const char* vornTitle = rowOf("vorn").name;
    for (int32_t program = 0; program < kNumPrograms; ++program) {
        for (const double off : {-0.3, 0.3}) {
            if (program + off < 0 || program + off > last) continue;
            const double value = (program + off) / last;
            SCOPED_TRACE(std::to_string(value) + " selects " + vornout::kProgramTable[program].name);
            const double vorn = programValue(program, "vorn");

            Edition vst3;
            vst3::IEditController* c = vst3.controller;
            const vst3::ParamID id = vst3.idOf("Program");
            EXPECT_EQ(vst3.textOf(id, value), vornout::kProgramTable[program].name);
            EXPECT_EQ(c->vtbl->normalizedParamToPlain(c, id, value), program);
            ASSERT_EQ(c->vtbl->setParamNormalized(c, id, value), vst3::kResultOk);
            EXPECT_EQ(vst3.controllerValue(vst3.idOf(vornTitle)), vorn);

            vst3.start(kBlock);
            Stereo in = testSignal(kBlock), out(kBlock);
            Vst3ParameterChanges changes, reported;
            changes.set(id, value);
            ASSERT_EQ(vst3.process(in, out, 0, kBlock, &changes, &reported), vst3::kResultOk);
            const auto points = reported.points(vst3.idOf(vornTitle));
            ASSERT_EQ(points.size(), 1u);
            EXPECT_EQ(points[0].second, vorn) << "the value the processor plays";
        }
    }
}

// Exactly one half is on, on both sides; just below it is off.
TEST(Vst3Params, TheBypassIsOnFromOneHalfOnBothSides) {
    for (const double value : {0.5, std::nextafter(0.5, 0.0)}) {
        const bool on = value >= 0.5;
        SCOPED_TRACE(std::to_string(value) + (on ? " is on" : " is off"));
        Edition vst3;
        vst3::IEditController* c = vst3.controller;
        const vst3::ParamID id = vst3.idOf(bypassTitle());
        EXPECT_EQ(vst3.textOf(id, value), vst3.textOf(id, on ? 1.0 : 0.0));
        EXPECT_EQ(c->vtbl->normalizedParamToPlain(c, id, value), on ? 1.0 : 0.0);
        ASSERT_EQ(c->vtbl->setParamNormalized(c, id, value), vst3::kResultOk);
        EXPECT_EQ(vst3.controllerValue(id), on ? 1.0 : 0.0);

        // Sent with the first block, the bypass holds from its first frame.
        Stereo in = testSignal(kBlock), out(kBlock), unbypassed(kBlock);
        Edition reference;
        reference.start(kBlock);
        ASSERT_EQ(reference.process(in, unbypassed, 0, kBlock), vst3::kResultOk);
        vst3.start(kBlock);
        Vst3ParameterChanges changes;
        changes.set(id, value);
        ASSERT_EQ(vst3.process(in, out, 0, kBlock, &changes), vst3::kResultOk);
        EXPECT_TRUE(sameBits(out, on ? in : unbypassed));
    }
}

}  // namespace
}  // namespace vst3test
