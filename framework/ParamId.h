// The id under which hosts of the id-based formats (CLAP, VST 3) know a
// parameter: a 32-bit FNV-1a hash of its state id (ParamSpec::id). Hosts store
// it in their projects and automation, so it must never change; it depends on
// the state id alone, never on the parameter's position or name.
#pragma once

#include <cstdint>
#include <string_view>

namespace rux {

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

constexpr uint32_t paramIdOf(std::string_view stateId) {
    uint32_t hash = kFnvOffsetBasis;
    for (char c : stateId) {
        hash ^= static_cast<uint8_t>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

// VST 3 leaves the ids from 2^31 up to hosts: its parameters take the same
// hash with the top bit cleared.
constexpr uint32_t kVst3ParamIdMask = 0x7fffffffu;
constexpr uint32_t vst3ParamIdOf(std::string_view stateId) {
    return paramIdOf(stateId) & kVst3ParamIdMask;
}

}  // namespace rux
