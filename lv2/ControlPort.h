// One parameter of the table as LV2 hosts read it: a control input port, its
// symbol the row's id, with the row's description, range, default, kind and
// unit. The description's generator (TurtleGenerator.cpp) writes one per
// effect row and checks at compile time that each row can be written; kept
// apart from it so that rows of every kind can be tried without adding them
// to the table.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "effect/Definition.h"

namespace rux::lv2 {

// A unit as the table writes it, and the LV2 unit of the same name.
struct Unit {
    const char* text;
    const char* turtle;
};
constexpr Unit kUnits[] = {
    {"Hz", "units:hz"}, {"kHz", "units:khz"}, {"ms", "units:ms"},
    {"s", "units:s"},   {"dB", "units:db"},   {"%", "units:pc"},
};

// The LV2 unit of a parameter's unit text: "" for a parameter without unit,
// null for a unit kUnits lacks.
constexpr const char* lv2Unit(std::string_view unit) {
    if (unit.empty()) return "";
    for (const Unit& u : kUnits) {
        if (unit == u.text) return u.turtle;
    }
    return nullptr;
}

// A parameter's id is its port symbol: a C identifier.
constexpr bool isPortSymbol(std::string_view id) {
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) return false;
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

constexpr bool isWhole(float value) {
    return static_cast<float>(static_cast<long long>(value)) == value;
}

// An integer port holds whole numbers, and a toggle, an integer port too,
// holds 0 or 1: the row's range and default must be of them.
constexpr bool valuesFitTheKind(const vornout::ParamRow& row) {
    switch (row.kind) {
        case rux::ParamKind::Toggle:
            return row.minValue == 0.0f && row.maxValue == 1.0f &&
                   (row.defaultValue == 0.0f || row.defaultValue == 1.0f);
        case rux::ParamKind::Integer:
            return isWhole(row.minValue) && isWhole(row.maxValue) && isWhole(row.defaultValue);
        case rux::ParamKind::Continuous:
        case rux::ParamKind::Choice:
            break;
    }
    return true;
}

// The shortest decimal with a point that reads back as the same float.
inline std::string decimal(float value) {
    char text[64];
    for (int places = 1; places <= 12; ++places) {
        std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return text;
    }
    std::snprintf(text, sizeof text, "%.9e", static_cast<double>(value));
    return text;
}

// The port as one entry of a plug-in's lv2:port list, for a row the
// generator's checks pass. An integer and a toggle are integer ports; a
// toggle is not lv2:toggled, for the reason the bypass port gives.
inline std::string controlPort(const vornout::ParamRow& row) {
    std::string port = "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " +
                       std::to_string(row.lv2Port) + " ;\n        lv2:symbol \"" + row.id +
                       "\" ;\n        lv2:name \"" + row.name + "\" ;\n        rdfs:comment \"" +
                       row.description + "\" ;\n        lv2:default " + decimal(row.defaultValue) +
                       " ;\n        lv2:minimum " + decimal(row.minValue) + " ;\n        lv2:maximum " +
                       decimal(row.maxValue);
    if (row.kind != rux::ParamKind::Continuous) port += " ;\n        lv2:portProperty lv2:integer";
    const std::string unit = lv2Unit(row.unit);
    if (!unit.empty()) port += " ;\n        units:unit " + unit;
    return port + "\n    ]";
}

}  // namespace rux::lv2
