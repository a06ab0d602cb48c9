// A parameter's value as a user types it, read the same way in every format.
#pragma once

#include "framework/ParamSpec.h"

namespace rux {

// A choice by its exact label (its index); anything else a number in the
// parameter's unit, with a point or a comma before the decimals, trailing
// text such as the unit ignored. False, and *plain untouched, when the text
// holds no value. The value is not clamped to the range.
bool readParameterText(const ParamSpec& param, const char* text, double* plain);

}  // namespace rux
