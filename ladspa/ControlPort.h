// One parameter of the table as LADSPA hosts read it: a control input port
// with the row's range as bounds, a default hint that makes the row's default,
// integer or toggle as the row's kind says, and the unit in the name, since
// LADSPA has no field for it. The descriptor (Ports.h) checks at compile
// time that every row can be so described; kept apart from it so that rows
// of every kind can be tried without adding them to the table.
#pragma once

#include <ladspa.h>

#include <cstddef>
#include <string_view>

#include "effect/Definition.h"

namespace rux::ladspa {

// The defaults a port can state, in the order they are tried: those taken
// from the bounds, then the numbers.
constexpr LADSPA_PortRangeHintDescriptor kDefaultHints[] = {
    LADSPA_HINT_DEFAULT_MINIMUM, LADSPA_HINT_DEFAULT_LOW,     LADSPA_HINT_DEFAULT_MIDDLE,
    LADSPA_HINT_DEFAULT_HIGH,    LADSPA_HINT_DEFAULT_MAXIMUM, LADSPA_HINT_DEFAULT_0,
    LADSPA_HINT_DEFAULT_1,       LADSPA_HINT_DEFAULT_100,     LADSPA_HINT_DEFAULT_440,
};

// The value a host makes of a default hint on a port bounded by lower and
// upper, as ladspa.h says, on a linear scale: no row asks for a logarithmic
// one.
constexpr float defaultValueOf(LADSPA_PortRangeHintDescriptor hint, float lower, float upper) {
    switch (hint & LADSPA_HINT_DEFAULT_MASK) {
        case LADSPA_HINT_DEFAULT_MINIMUM:
            return lower;
        case LADSPA_HINT_DEFAULT_LOW:
            return static_cast<float>(lower * 0.75 + upper * 0.25);
        case LADSPA_HINT_DEFAULT_MIDDLE:
            return static_cast<float>(lower * 0.5 + upper * 0.5);
        case LADSPA_HINT_DEFAULT_HIGH:
            return static_cast<float>(lower * 0.25 + upper * 0.75);
        case LADSPA_HINT_DEFAULT_MAXIMUM:
            return upper;
        case LADSPA_HINT_DEFAULT_0:
            return 0.0f;
        case LADSPA_HINT_DEFAULT_1:
            return 1.0f;
        case LADSPA_HINT_DEFAULT_100:
            return 100.0f;
        case LADSPA_HINT_DEFAULT_440:
            return 440.0f;
        default:
            return 0.0f;
    }
}

// A toggle has no bounds (ladspa.h allows it no hint beside its default),
// so only the numbers can give its default.
constexpr bool usesBounds(LADSPA_PortRangeHintDescriptor hint) {
    return (hint & LADSPA_HINT_DEFAULT_MASK) < LADSPA_HINT_DEFAULT_0;
}

// The hint that gives the row's default exactly, or LADSPA_HINT_DEFAULT_NONE.
constexpr LADSPA_PortRangeHintDescriptor defaultHintOf(const vornout::ParamRow& row) {
    for (const LADSPA_PortRangeHintDescriptor hint : kDefaultHints) {
        if (row.kind == rux::ParamKind::Toggle && usesBounds(hint)) continue;
        if (defaultValueOf(hint, row.minValue, row.maxValue) == row.defaultValue) return hint;
    }
    return LADSPA_HINT_DEFAULT_NONE;
}

// A toggle holds 0 or 1; an integer port whole numbers.
constexpr bool valuesFitTheKind(const vornout::ParamRow& row) {
    const auto whole = [](float v) { return static_cast<float>(static_cast<long long>(v)) == v; };
    switch (row.kind) {
        case rux::ParamKind::Toggle:
            return row.minValue == 0.0f && row.maxValue == 1.0f &&
                   (row.defaultValue == 0.0f || row.defaultValue == 1.0f);
        case rux::ParamKind::Integer:
            return whole(row.minValue) && whole(row.maxValue) && whole(row.defaultValue);
        case rux::ParamKind::Continuous:
        case rux::ParamKind::Choice:
            break;
    }
    return true;
}

// True when LADSPA can describe the row as it is.
constexpr bool describable(const vornout::ParamRow& row) {
    return row.kind != rux::ParamKind::Choice && valuesFitTheKind(row) &&
           defaultHintOf(row) != LADSPA_HINT_DEFAULT_NONE;
}

constexpr LADSPA_PortRangeHint rangeHintOf(const vornout::ParamRow& row) {
    LADSPA_PortRangeHintDescriptor hint = defaultHintOf(row);
    if (row.kind == rux::ParamKind::Toggle) {
        hint |= LADSPA_HINT_TOGGLED;
    } else {
        hint |= LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE;
        if (row.kind == rux::ParamKind::Integer) hint |= LADSPA_HINT_INTEGER;
    }
    return {hint, row.minValue, row.maxValue};
}

// "Name (unit)", or the name alone for a row without unit: its length, and
// the text into `out`, which holds one byte more.
constexpr size_t portNameLength(const vornout::ParamRow& row) {
    const std::string_view name = row.name, unit = row.unit;
    return name.size() + (unit.empty() ? 0 : unit.size() + 3);
}
constexpr void writePortName(const vornout::ParamRow& row, char* out) {
    const std::string_view unit = row.unit;
    size_t n = 0;
    const auto put = [&](std::string_view text) {
        for (const char c : text) out[n++] = c;
    };
    put(row.name);
    if (!unit.empty()) {
        put(" (");
        put(unit);
        put(")");
    }
    out[n] = '\0';
}

}  // namespace rux::ladspa
