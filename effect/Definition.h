// What the host sees of Vorn Out besides its name: the parameters and the
// factory programs, each declared once, as a table. The effect's constructor
// walks both tables in order, and the chain finds its parameters by id here.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/ParamSpec.h"

namespace vornout {

// One parameter; its position in the table is its index for the host.
struct ParamRow {
    const char* id;    // keys the value in saved state: never change it
    uint32_t lv2Port;  // its LV2 control port, which LV2 sessions store: never change it
    const char* name;
    const char* unit;
    rux::ParamKind kind;
    float minValue;
    float maxValue;
    float defaultValue;
    float skew;
    int32_t decimals;
    bool automatable;
};

constexpr rux::ParamKind kContinuous = rux::ParamKind::Continuous;

// clang-format off
constexpr ParamRow kParamTable[] = {
    // id    lv2Port  name      unit  kind         min       max    default  skew  decimals  automatable
    {"vol",  4,       "Volume", "dB", kContinuous, -12.0f,   6.0f,    0.0f,   1.0f, 1,        true},
    {"vorn", 5,       "Vorn",   "%",  kContinuous,   0.0f, 100.0f,   50.0f,   1.0f, 0,        true},
};
// clang-format on
constexpr int kNumParams = static_cast<int>(sizeof kParamTable / sizeof kParamTable[0]);

// The parameter a row declares, as the framework keeps it.
inline rux::ParamSpec paramSpecOf(const ParamRow& row) {
    rux::ParamSpec param;
    param.kind = row.kind;
    param.id = row.id;
    param.name = row.name;
    param.unit = row.unit;
    param.minValue = row.minValue;
    param.maxValue = row.maxValue;
    param.defaultValue = row.defaultValue;
    param.skew = row.skew;
    param.decimals = row.decimals;
    param.automatable = row.automatable;
    return param;
}

// The index of the parameter with this id, or -1 when there is none.
constexpr int paramIndex(std::string_view id) {
    for (int i = 0; i < kNumParams; ++i) {
        if (id == kParamTable[i].id) return i;
    }
    return -1;
}

// A program sets every parameter, each by its id, to a plain value.
struct ProgramValue {
    const char* id;
    float plain;
};
struct ProgramRow {
    const char* name;
    ProgramValue values[kNumParams];
};

// clang-format off
constexpr ProgramRow kProgramTable[] = {
    // name          values by parameter id
    {"Vorn",       {{"vol", 0.0f}, {"vorn",  50.0f}}},
    {"A Bit Vorn", {{"vol", 0.0f}, {"vorn",  25.0f}}},
    {"Very Vorn",  {{"vol", 0.0f}, {"vorn",  80.0f}}},
    {"Max Vorn",   {{"vol", 0.0f}, {"vorn", 100.0f}}},
    {"No Vorn",    {{"vol", 0.0f}, {"vorn",   0.0f}}},
};
// clang-format on

// True when the program names every parameter exactly once.
constexpr bool setsEveryParameter(const ProgramRow& program) {
    for (int i = 0; i < kNumParams; ++i) {
        int named = 0;
        for (const ProgramValue& v : program.values)
            named += v.id != nullptr && v.id == std::string_view(kParamTable[i].id);
        if (named != 1) return false;
    }
    return true;
}

constexpr bool allProgramsComplete() {
    for (const ProgramRow& program : kProgramTable) {
        if (!setsEveryParameter(program)) return false;
    }
    return true;
}
static_assert(allProgramsComplete(), "every program sets every parameter once, by its id");

}  // namespace vornout
