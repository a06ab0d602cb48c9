// A parameter value as a user types it into a host: a number, perhaps with a
// decimal comma as typed in many locales and a unit ("-3,5 dB"), or else a
// word the plug-in reads itself ("On").
#pragma once

#include <optional>
#include <string>

namespace vornhost {

struct TypedNumber {
    double value;      // may be infinite or NaN when so typed ("inf", "1e999")
    std::string text;  // as typed, with a decimal point for a decimal comma: what every plug-in reads
    std::string unit;  // what follows the number, without the spaces around it
};

// The number `text` starts with, or nothing when it starts with none.
std::optional<TypedNumber> readTypedNumber(const std::string& text);

}  // namespace vornhost
