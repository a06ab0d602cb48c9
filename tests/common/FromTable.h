// Expected values from the parameter and program table (effect/Definition.h),
// for tests that check what an edition shows of it: each parameter's values
// and texts as the framework maps them, a program's index by its name, and
// where each byte of the state chunk lies.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "effect/Definition.h"

namespace fromtable {

using vornout::kNumParams;
using vornout::kParamTable;
using vornout::kProgramTable;

constexpr int kNumPrograms = static_cast<int>(std::size(kProgramTable));

// The parameter's index by its id; a test of a parameter the table lost
// stops here, saying which.
inline int param(std::string_view id) {
    const int index = vornout::paramIndex(id);
    if (index < 0) throw std::logic_error("the table has no parameter '" + std::string(id) + "'");
    return index;
}

// The program's index by its name, likewise.
inline int program(std::string_view name) {
    for (int p = 0; p < kNumPrograms; ++p)
        if (name == kProgramTable[p].name) return p;
    throw std::logic_error("the table has no program '" + std::string(name) + "'");
}

// The plain value `program` gives parameter `param`.
inline float programValue(int program, int param) {
    for (const vornout::ProgramValue& v : kProgramTable[program].values)
        if (v.id == std::string_view(kParamTable[param].id)) return v.plain;
    throw std::logic_error("a program without every parameter");
}

inline float normalized(int param, float plain) {
    return vornout::paramSpecOf(kParamTable[param]).toNormalized(plain);
}
inline float defaultNormalized(int param) {
    return normalized(param, kParamTable[param].defaultValue);
}
inline std::string text(int param, float plain) {
    return vornout::paramSpecOf(kParamTable[param]).formatValue(plain);
}

// The state chunk: "RUXP", the format version and the entry count (12
// bytes); one entry per parameter, in table order: its id's length in one
// byte, the id, the plain and the normalised value as floats; then the
// length of the effect's own bytes (4 bytes), of which Vorn Out keeps none.
namespace chunk {

constexpr size_t kHeaderBytes = 12;
constexpr size_t kExtraLengthBytes = 4;

constexpr size_t idBytes(int param) {
    return std::char_traits<char>::length(kParamTable[param].id);
}

// Where the entry of parameter `param` starts; at kNumParams, where the
// parameters' entries end.
constexpr size_t entryAt(int param) {
    size_t at = kHeaderBytes;
    for (int p = 0; p < param; ++p) at += 1 + idBytes(p) + 8;
    return at;
}

// Where the entry's plain value lies; its normalised value follows.
constexpr size_t plainAt(int param) {
    return entryAt(param) + 1 + idBytes(param);
}

// The whole chunk, as the VST 2 edition writes it (no bypass switch).
constexpr size_t kBytes = entryAt(kNumParams) + kExtraLengthBytes;

}  // namespace chunk

}  // namespace fromtable
