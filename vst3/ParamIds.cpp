/*
 * Gives a plug-in's parameters their VST 3 ids and finds them again: assign fills ids_ in
 * parameter order, so targetOf can return the matching position as the index.
 */
#include "vst3/ParamIds.h"

#include <algorithm>

namespace rux::vst3 {

bool ParamIds::assign(const rux::Plugin& plugin) {
    ids_.clear();
    for (const rux::ParamSpec& param : plugin.params) {
        const uint32_t id = rux::vst3ParamIdOf(param.id);
        // A refusal leaves ids_ partly filled, so the caller must discard it.
        if (id == kBypassId || id == kProgramId || std::find(ids_.begin(), ids_.end(), id) != ids_.end())
            return false;
        ids_.push_back(id);
    }
    return true;
}

ParamTarget ParamIds::targetOf(uint32_t id) const {
    if (id == kBypassId) return {ParamTarget::kBypass, -1};
    if (id == kProgramId) return {ParamTarget::kProgram, -1};
    for (size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == id) return {ParamTarget::kParam, static_cast<int>(i)};
    }
    return {};
}

}  // namespace rux::vst3
