// What the host sees of Vorn Out besides its name: the parameters and the
// factory programs, each declared once, as a table. The effect's constructor
// walks both tables in order, and the chain finds its parameters by id here,
// each smoothed as its row says.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "framework/ParamSpec.h"

namespace vornout {

// The value the chain works with, from a parameter's plain value.
inline float fractionOfPercent(float percent) {
    return percent * 0.01f;
}
inline float gainOfDecibels(float decibels) {
    return powf(10.0f, decibels * 0.05f);
}

// One parameter. The effect's parameters come first, in the order hosts
// number them; after them the switches a format adds of its own (role), which
// the effect never reads.
struct ParamRow {
    const char* id;    // keys the value in saved state and the CLAP and VST 3 ids: never change it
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
    rux::ParamRole role;
    // How long a move takes to reach the sound: the time constant of the
    // chain's per-sample glide, or the bypass switch's crossfade.
    double glideSeconds;
    float (*toChain)(float plain);  // the chain's value; null for a switch the effect never reads
    // What it does, in a sentence, for hosts that show one (LV2's port
    // comment). A format's own switch is described by that format.
    const char* description = "";
};

constexpr rux::ParamKind kContinuous = rux::ParamKind::Continuous;
constexpr rux::ParamKind kToggle = rux::ParamKind::Toggle;
constexpr rux::ParamRole kEffect = rux::ParamRole::Effect;
constexpr rux::ParamRole kBypass = rux::ParamRole::Bypass;

// The glides are one float step above 20 ms and 40 ms: the rates every
// release has had. The bypass crossfade is as short as hides the step.
// clang-format off
constexpr ParamRow kParamTable[] = {
    // id      lv2Port name      unit  kind         min      max     default skew  decimals automatable role     glide         chain value
    //  description
    {"vol",    4,      "Volume", "dB", kContinuous, -12.0f,   6.0f,   0.0f,  1.0f, 1,       true,       kEffect, 0.020000001f, gainOfDecibels,
     "The output level, set after the effect"},
    {"vorn",   5,      "Vorn",   "%",  kContinuous,   0.0f, 100.0f,  50.0f,  1.0f, 0,       true,       kEffect, 0.040000003f, fractionOfPercent,
     "How much louder and denser the signal gets: boosts, soft clipping and a closing low-pass together; at 0 % it passes untouched"},
    {"bypass", 6,      "Bypass", "",   kToggle,       0.0f,   1.0f,   0.0f,  1.0f, 0,       true,       kBypass, 0.005,        nullptr},
};
// clang-format on
constexpr int kNumRows = static_cast<int>(sizeof kParamTable / sizeof kParamTable[0]);

// The effect's parameters: the rows before the first format switch.
constexpr int countEffectParams() {
    int n = 0;
    while (n < kNumRows && kParamTable[n].role == kEffect) ++n;
    return n;
}
constexpr int kNumParams = countEffectParams();

// The row of the format switch with this role, or -1.
constexpr int rowOfRole(rux::ParamRole role) {
    for (int i = kNumParams; i < kNumRows; ++i) {
        if (kParamTable[i].role == role) return i;
    }
    return -1;
}
constexpr int kBypassRow = rowOfRole(kBypass);

constexpr bool rowsInPlace() {
    int bypassRows = 0;
    for (int i = 0; i < kNumRows; ++i) {
        const ParamRow& row = kParamTable[i];
        if (i >= kNumParams && row.role == kEffect) return false;
        if ((row.role == kEffect) != (row.toChain != nullptr)) return false;
        bypassRows += row.role == kBypass;
    }
    return bypassRows <= 1;
}
static_assert(rowsInPlace(),
              "the effect's parameters, each with its chain value, come before the format switches, "
              "of which there is one bypass switch at most: add a new parameter above the bypass row");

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
    param.role = row.role;
    param.glideSeconds = row.glideSeconds;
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
