// The parameters a VST 3 host sees: the plug-in's own, by ids derived from
// their state ids (framework/ParamId.h), then two that only this format has:
// the plug-in's bypass switch and the factory program, with ids derived the
// same way. How both values read is here too, so that the processor and the
// controller take a value alike.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/ParamId.h"
#include "framework/Plugin.h"

namespace rux::vst3 {

constexpr uint32_t kProgramId = rux::vst3ParamIdOf("program");

// The bypass is on from one half up.
inline bool bypassOn(double normalized) {
    return normalized >= 0.5;
}

// The program a normalised value selects, the nearest step of numPrograms,
// and back; the first for a list of one or none.
int32_t programAt(int32_t numPrograms, double normalized);
double normalizedOfProgram(int32_t numPrograms, int32_t program);

// What an id stands for.
struct ParamTarget {
    enum Kind { kNone, kParam, kBypass, kProgram };
    Kind kind = kNone;
    int index = -1;  // the plug-in's parameter, for kParam
};

class ParamIds {
public:
    // Creation thread. False when the plug-in has no bypass switch or two
    // parameters would share an id.
    bool assign(const rux::Plugin& plugin);

    // Any thread, after assign.
    ParamTarget targetOf(uint32_t id) const;
    uint32_t idOf(int index) const { return ids_[static_cast<size_t>(index)]; }
    uint32_t bypassId() const { return bypassId_; }

private:
    std::vector<uint32_t> ids_;  // by parameter index
    uint32_t bypassId_ = 0;
};

}  // namespace rux::vst3
