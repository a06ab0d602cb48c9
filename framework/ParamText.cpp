#include "framework/ParamText.h"

#include <cmath>

#include "framework/DecimalText.h"

namespace rux {

bool readParameterText(const ParamSpec& param, const char* text, double* plain) {
    if (text == nullptr) return false;
    if (param.kind == ParamKind::Choice) {
        for (size_t k = 0; k < param.choices.size(); ++k) {
            if (param.choices[k] == text) {
                *plain = static_cast<double>(k);
                return true;
            }
        }
        return false;
    }
    const char* end = nullptr;
    const double value = parseDecimal(text, &end);
    if (end == text || std::isnan(value)) return false;
    *plain = value;
    return true;
}

}  // namespace rux
