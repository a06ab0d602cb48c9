// A named set of plain parameter values that the host selects by number.
#pragma once

#include <string>
#include <vector>

namespace rux {

struct Program {
    std::string name;
    std::vector<float> values;  // plain values, entry i for parameter i
};

}  // namespace rux
