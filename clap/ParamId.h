// The id under which a host knows a parameter in the CLAP edition: a 32-bit
// FNV-1a hash of the parameter's state id (ParamSpec::id). Hosts store it in
// their projects and automation, so it must never change; it depends on the
// state id alone, never on the parameter's position or name.
#pragma once

#include <cstdint>
#include <string_view>

#include "interfaces/Clap.h"

namespace rux::clap {

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

constexpr clap_id paramIdOf(std::string_view stateId) {
    uint32_t hash = kFnvOffsetBasis;
    for (char c : stateId) {
        hash ^= static_cast<uint8_t>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

}  // namespace rux::clap
