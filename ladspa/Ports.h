// The LADSPA ports by index: stereo audio in and out, then one control input
// per effect parameter in the table's order. Hosts store and address controls
// by position (ecasound's -el:vornout,<values>), so a new parameter, added
// after the others, comes last. No bypass port: LADSPA has none.
#pragma once

#include <ladspa.h>

#include "effect/Definition.h"
#include "ladspa/ControlPort.h"

namespace rux::ladspa {

constexpr unsigned long kInLeft = 0;
constexpr unsigned long kInRight = 1;
constexpr unsigned long kOutLeft = 2;
constexpr unsigned long kOutRight = 3;
constexpr unsigned long kFirstControl = 4;
constexpr unsigned long kNumPorts = kFirstControl + vornout::kNumParams;

constexpr int kNumChannels = 2;
constexpr unsigned long kInputPorts[kNumChannels] = {kInLeft, kInRight};
constexpr unsigned long kOutputPorts[kNumChannels] = {kOutLeft, kOutRight};

// The parameter whose control port this is, or -1.
constexpr int paramOfPort(unsigned long port) {
    return port >= kFirstControl && port < kNumPorts ? static_cast<int>(port - kFirstControl) : -1;
}

constexpr bool everyParameterDescribable() {
    for (int i = 0; i < vornout::kNumParams; ++i) {
        if (!describable(vornout::kParamTable[i])) return false;
    }
    return true;
}
static_assert(everyParameterDescribable(),
              "a LADSPA port states its default only as its minimum, low, middle, high or maximum "
              "(a quarter, half or three quarters of the way up) or as 0, 1, 100 or 440; has no "
              "enumerations for a Choice row; and takes an Integer row's whole numbers and a Toggle's "
              "0 or 1 only");

// The longest control port name, with its NUL.
constexpr size_t longestControlName() {
    size_t longest = 0;
    for (int i = 0; i < vornout::kNumParams; ++i) {
        const size_t n = portNameLength(vornout::kParamTable[i]) + 1;
        longest = n > longest ? n : longest;
    }
    return longest;
}

// The arrays the descriptor points to, every port's.
struct PortTable {
    LADSPA_PortDescriptor descriptors[kNumPorts];
    LADSPA_PortRangeHint hints[kNumPorts];
    char controlNames[vornout::kNumParams][longestControlName()];
};

constexpr PortTable portTable() {
    PortTable table{};
    for (const unsigned long port : kInputPorts)
        table.descriptors[port] = LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO;
    for (const unsigned long port : kOutputPorts)
        table.descriptors[port] = LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO;
    for (int i = 0; i < vornout::kNumParams; ++i) {
        const unsigned long port = kFirstControl + static_cast<unsigned long>(i);
        table.descriptors[port] = LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL;
        table.hints[port] = rangeHintOf(vornout::kParamTable[i]);
        writePortName(vornout::kParamTable[i], table.controlNames[i]);
    }
    return table;
}

// The names, as the descriptor's array of pointers into `table`: the audio
// ports' as the LV2 edition names them.
struct PortNames {
    const char* names[kNumPorts];
};

constexpr PortNames portNames(const PortTable& table) {
    PortNames names{};
    names.names[kInLeft] = "Left In";
    names.names[kInRight] = "Right In";
    names.names[kOutLeft] = "Left Out";
    names.names[kOutRight] = "Right Out";
    for (int i = 0; i < vornout::kNumParams; ++i)
        names.names[kFirstControl + static_cast<unsigned long>(i)] = table.controlNames[i];
    return names;
}

}  // namespace rux::ladspa
