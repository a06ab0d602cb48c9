#include "framework/ParamSpec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/DecimalText.h"

namespace rux {

namespace {

float clampUnit(float v) {
    return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v);
}

bool usesLogMapping(const ParamSpec& p) {
    return p.logarithmic && p.minValue > 0.0f && p.maxValue > 0.0f;
}

// Largest choice index, or -1 when a Choice cannot hold more than one value.
int lastChoice(const ParamSpec& p) {
    return static_cast<int>(p.choices.size()) - 1;
}

}  // namespace

float ParamSpec::toPlain(float normalized) const {
    const float n = clampUnit(normalized);
    const float span = maxValue - minValue;
    switch (kind) {
        case ParamKind::Integer:
            return roundf(fmaf(n, span, minValue));
        case ParamKind::Choice: {
            const int last = lastChoice(*this);
            if (last < 1) return 0.0f;
            const long k = std::clamp(lroundf(n * static_cast<float>(last)), 0L, static_cast<long>(last));
            return static_cast<float>(k);
        }
        case ParamKind::Toggle:
            return n >= 0.5f ? 1.0f : 0.0f;
        case ParamKind::Continuous:
            break;
    }
    if (usesLogMapping(*this)) return minValue * powf(maxValue / minValue, n);
    if (skew == 1.0f) return fmaf(n, span, minValue);
    return fmaf(span, powf(n, 1.0f / skew), minValue);
}

float ParamSpec::toNormalized(float plain) const {
    switch (kind) {
        case ParamKind::Toggle:
            return plain >= 0.5f ? 1.0f : 0.0f;
        case ParamKind::Choice: {
            const int last = lastChoice(*this);
            if (last < 1) return 0.0f;
            return clampUnit(plain / static_cast<float>(last));
        }
        case ParamKind::Integer:
        case ParamKind::Continuous:
            break;
    }
    if (maxValue == minValue) return 0.0f;
    // Works for reversed bounds too.
    const float x = std::clamp(plain, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (kind == ParamKind::Integer) return clampUnit((x - minValue) / (maxValue - minValue));
    if (usesLogMapping(*this)) return clampUnit(logf(x / minValue) / logf(maxValue / minValue));
    const float t = (x - minValue) / (maxValue - minValue);
    return clampUnit(skew == 1.0f ? t : powf(t, skew));
}

std::string ParamSpec::formatValue(float plain) const {
    switch (kind) {
        case ParamKind::Integer:
            return std::to_string(lroundf(plain));
        case ParamKind::Choice: {
            if (choices.empty()) return std::string();
            const long k = std::clamp(lroundf(plain), 0L, static_cast<long>(lastChoice(*this)));
            return choices[static_cast<size_t>(k)];
        }
        case ParamKind::Toggle:
            return plain >= 0.5f ? "On" : "Off";
        case ParamKind::Continuous:
            break;
    }
    char text[64];
    formatDecimal(text, sizeof text, static_cast<int>(decimals), static_cast<double>(plain));
    // A value that rounds to zero never shows as negative zero.
    if (text[0] == '-' && text[1] != '\0' && text[std::strspn(text + 1, "0.") + 1] == '\0') {
        return std::string(text + 1);
    }
    return std::string(text);
}

}  // namespace rux
