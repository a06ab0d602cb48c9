// One parameter's definition and its mappings between the host's normalised
// value (0..1) and the plain value in the parameter's own unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rux {

enum class ParamKind : int32_t {
    Continuous = 0,
    Integer = 1,
    Toggle = 2,
    Choice = 3,
};

// What a parameter is to the formats. An effect parameter is listed by every
// format; the bypass switch is the one a format with its own bypass control
// (VST 3, CLAP, LV2) shows beside them: not in the parameter list, programs
// or a VST 2 chunk, and the effect never sees it.
enum class ParamRole : int32_t {
    Effect = 0,
    Bypass = 1,
};

struct ParamSpec {
    ParamKind kind = ParamKind::Continuous;
    std::string id;  // keys the value in the state chunk
    std::string name;
    std::string unit;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float skew = 1.0f;         // exponent of the Continuous curve
    bool logarithmic = false;  // Continuous, and only when both bounds are positive
    int32_t decimals = 2;      // digits after the point in the Continuous text
    bool automatable = true;
    std::vector<std::string> choices;
    ParamRole role = ParamRole::Effect;
    // How long a change takes to reach the sound: the effect's smoothing, or
    // the bypass switch's crossfade.
    double glideSeconds = 0.0;

    // Normalised to plain; the input is clamped to 0..1 first.
    float toPlain(float normalized) const;
    // Plain to normalised, always within 0..1 for a finite input.
    float toNormalized(float plain) const;
    // Display text of a plain value.
    std::string formatValue(float plain) const;
};

}  // namespace rux
