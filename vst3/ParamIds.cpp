/*
 * Checks and stores the plug-in's parameter ids, then resolves a host's id to its target; programs
 * convert to and from evenly spaced normalised steps.
 */
#include "vst3/ParamIds.h"

#include <algorithm>
#include <cmath>

namespace rux::vst3 {

int32_t programAt(int32_t numPrograms, double normalized) {
    const int32_t last = numPrograms - 1;
    // With 5 programs, 0.6 becomes 2.4 and selects program 2; back again, program 2 reads 0.5.
    return last > 0 ? static_cast<int32_t>(std::lround(std::clamp(normalized, 0.0, 1.0) * last)) : 0;
}

double normalizedOfProgram(int32_t numPrograms, int32_t program) {
    const int32_t last = numPrograms - 1;
    return last > 0 ? static_cast<double>(program) / last : 0.0;
}

bool ParamIds::assign(const rux::Plugin& plugin) {
    ids_.clear();
    if (!plugin.bypassSwitch) return false;
    bypassId_ = rux::vst3ParamIdOf(plugin.bypassSwitch->id);
    if (bypassId_ == kProgramId) return false;
    for (const rux::ParamSpec& param : plugin.params) {
        const uint32_t id = rux::vst3ParamIdOf(param.id);
        if (id == bypassId_ || id == kProgramId || std::find(ids_.begin(), ids_.end(), id) != ids_.end())
            return false;
        // Pushed in the plug-in's order, so a position here is the parameter index that targetOf
        // returns and idOf takes.
        ids_.push_back(id);
    }
    return true;
}

ParamTarget ParamIds::targetOf(uint32_t id) const {
    if (id == bypassId_) return {ParamTarget::kBypass, -1};
    if (id == kProgramId) return {ParamTarget::kProgram, -1};
    for (size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == id) return {ParamTarget::kParam, static_cast<int>(i)};
    }
    return {};
}

}  // namespace rux::vst3
