// The parameters a VST 3 host sees: the plug-in's own, by ids derived from
// their state ids (framework/ParamId.h), then two that only this format has:
// the bypass switch and the factory program, with ids derived the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/ParamId.h"
#include "framework/Plugin.h"

namespace rux::vst3 {

constexpr uint32_t kBypassId = rux::vst3ParamIdOf("bypass");
constexpr uint32_t kProgramId = rux::vst3ParamIdOf("program");

// What an id stands for.
struct ParamTarget {
    enum Kind { kNone, kParam, kBypass, kProgram };
    Kind kind = kNone;
    int index = -1;  // the plug-in's parameter, for kParam
};

class ParamIds {
public:
    // Creation thread. False when two parameters would share an id.
    bool assign(const rux::Plugin& plugin);

    // Any thread, after assign.
    ParamTarget targetOf(uint32_t id) const;
    uint32_t idOf(int index) const { return ids_[static_cast<size_t>(index)]; }

private:
    std::vector<uint32_t> ids_;  // by parameter index
};

}  // namespace rux::vst3
