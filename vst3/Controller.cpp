// The controller's interfaces, all on the main thread. No exception reaches
// the host.
#include "vst3/Controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "framework/ParamText.h"
#include "interfaces/Vst3Text.h"
#include "vst3/StateStream.h"

namespace rux::vst3 {

namespace v3 = ::vst3;

namespace {

constexpr char kBypassTitle[] = "Bypass";
constexpr char kProgramTitle[] = "Program";
constexpr char kProgramListName[] = "Factory Programs";
constexpr char kRootUnitName[] = "Root";

// Interface must be the one whose vtable holds the calling function: ownerOf casts the pointer to
// that interface's Face to read the owner. A null face gives null, which callers test for.
template <class Interface>
Controller* self(void* face) {
    return ownerOf<Interface, Controller>(face);
}

template <class Interface>
constexpr v3::FUnknownVtbl unknownOf() {
    // The qualified name reaches the two-argument template in Face.h; unqualified, lookup would
    // stop at this one, which takes a single argument.
    return rux::vst3::unknownOf<Interface, Controller>();
}

// The program a normalised value selects, and back.
int32_t programOf(const rux::Plugin& plugin, double normalized) {
    const int32_t last = plugin.numPrograms() - 1;
    // With five programs last is 4, so 0.6 becomes 2.4 and rounds to program 2. The result is 0
    // for an empty list as well, so whoever indexes programs with it must check the count first.
    // NaN passes through clamp, so callers turn it away beforehand.
    return last > 0 ? static_cast<int32_t>(std::lround(std::clamp(normalized, 0.0, 1.0) * last)) : 0;
}
double normalizedProgram(const rux::Plugin& plugin, int32_t program) {
    const int32_t last = plugin.numPrograms() - 1;
    // Dividing by the last index, not the count, puts the last program at exactly 1.0; the cast
    // keeps 3 / 4 from becoming integer 0. One program or none gives 0.0 instead of a division by
    // zero. The index is not clamped here: callers pass one from 0 to last.
    return last > 0 ? static_cast<double>(program) / last : 0.0;
}

// The component's state, as it restores it, so that the controller shows
// the values the processor plays.
v3::TResult setComponentState(void* face, v3::IBStream* stream) {
    Controller* c = self<v3::IEditController>(face);
    if (c == nullptr || stream == nullptr) return v3::kInvalidArgument;
    try {
        std::vector<uint8_t> bytes;
        // A stream that cannot be read leaves the plug-in as it was, since setChunk runs only on
        // the complete bytes.
        if (!readAll(stream, bytes)) return v3::kResultFalse;
        return c->plugin_->setChunk(bytes.data(), static_cast<intptr_t>(bytes.size())) ? v3::kResultOk
                                                                                       : v3::kResultFalse;
    } catch (...) {
        return v3::kInternalError;
    }
}

// The controller keeps nothing of its own: its state is empty.
v3::TResult setState(void* face, v3::IBStream* stream) {
    return self<v3::IEditController>(face) != nullptr && stream != nullptr ? v3::kResultOk
                                                                           : v3::kInvalidArgument;
}
v3::TResult getState(void* face, v3::IBStream* stream) {
    return self<v3::IEditController>(face) != nullptr && stream != nullptr ? v3::kResultOk
                                                                           : v3::kInvalidArgument;
}

// The plug-in's parameters in their order, then the bypass, then the program.
int32_t getParameterCount(void* face) {
    Controller* c = self<v3::IEditController>(face);
    // With 10 parameters the count is 12: index 10 is the bypass and 11 the program.
    // getParameterInfo tests against the same + 2, so the two must change together.
    return c != nullptr ? c->plugin_->numParams() + 2 : 0;
}

// Takes a position in the list, whereas the value and text functions below take the id reported
// here and turn it back into a target through ids_.targetOf.
v3::TResult getParameterInfo(void* face, int32_t index, v3::ParameterInfo* info) {
    Controller* c = self<v3::IEditController>(face);
    if (c == nullptr || info == nullptr || index < 0 || index >= c->plugin_->numParams() + 2)
        return v3::kInvalidArgument;
    try {
        // Clearing comes first because the parameter branch adds its flags with |=, and because
        // fields a branch leaves alone, such as the units of the bypass, go out as zero.
        std::memset(info, 0, sizeof *info);
        info->unitId = v3::kRootUnitId;
        const rux::Plugin& plugin = *c->plugin_;
        if (index < plugin.numParams()) {
            const rux::ParamSpec& param = plugin.params[static_cast<size_t>(index)];
            // ids_ was filled in the order of plugin.params, so the same index serves both.
            info->id = c->ids_.idOf(index);
            v3::copyUtf16(info->title, v3::kString128Size, param.name);
            v3::copyUtf16(info->shortTitle, v3::kString128Size, param.name);
            v3::copyUtf16(info->units, v3::kString128Size, param.unit);
            // VST 3 counts the steps between values, one fewer than the values themselves, and 0
            // stands for a continuous parameter.
            switch (param.kind) {
                case rux::ParamKind::Continuous:
                    info->stepCount = 0;
                    break;
                case rux::ParamKind::Toggle:
                    info->stepCount = 1;
                    break;
                case rux::ParamKind::Integer:
                    // A range of 1 to 8 gives 7 steps for its eight values; rounding absorbs a
                    // float difference that falls just short of a whole number.
                    info->stepCount = static_cast<int32_t>(std::lround(param.maxValue - param.minValue));
                    break;
                case rux::ParamKind::Choice:
                    // Three choices give 2 steps. The cast comes before the subtraction, so an
                    // empty list gives -1, raised to 0, and not a wrapped unsigned size.
                    info->stepCount = std::max(0, static_cast<int32_t>(param.choices.size()) - 1);
                    info->flags |= v3::ParameterInfo::kIsList;
                    break;
            }
            // Hosts expect the default between 0 and 1, so it goes through the same mapping as the
            // values.
            info->defaultNormalizedValue = param.toNormalized(param.defaultValue);
            if (param.automatable) info->flags |= v3::ParameterInfo::kCanAutomate;
        } else if (index == plugin.numParams()) {
            info->id = kBypassId;
            v3::copyUtf16(info->title, v3::kString128Size, kBypassTitle);
            v3::copyUtf16(info->shortTitle, v3::kString128Size, kBypassTitle);
            info->stepCount = 1;
            info->flags = v3::ParameterInfo::kCanAutomate | v3::ParameterInfo::kIsBypass;
        } else {
            info->id = kProgramId;
            v3::copyUtf16(info->title, v3::kString128Size, kProgramTitle);
            v3::copyUtf16(info->shortTitle, v3::kString128Size, kProgramTitle);
            // The same last index that programOf scales by, so each step of the host's control
            // lands on one program.
            info->stepCount = std::max(0, plugin.numPrograms() - 1);
            info->flags = v3::ParameterInfo::kIsProgramChange | v3::ParameterInfo::kIsList;
        }
        return v3::kResultOk;
    } catch (...) {
        return v3::kInternalError;
    }
}

// Texts as every edition shows them, without the unit, which has its field.
v3::TResult getParamStringByValue(void* face, v3::ParamID id, v3::ParamValue value, v3::TChar* text) {
    Controller* c = self<v3::IEditController>(face);
    // NaN is refused here because programOf would hand it to lround, which has no defined result
    // for it. The caller's text buffer must hold kString128Size characters, as no size comes with
    // it.
    if (c == nullptr || text == nullptr || std::isnan(value)) return v3::kInvalidArgument;
    try {
        const ParamTarget target = c->ids_.targetOf(id);
        rux::Plugin& plugin = *c->plugin_;
        switch (target.kind) {
            case ParamTarget::kParam: {
                const rux::ParamSpec& param = plugin.params[static_cast<size_t>(target.index)];
                // Two stages: toPlain turns the normalised value into the parameter's own unit,
                // then the plug-in words that plain value.
                v3::copyUtf16(text, v3::kString128Size,
                              plugin.parameterText(target.index, param.toPlain(static_cast<float>(value))));
                return v3::kResultOk;
            }
            case ParamTarget::kBypass:
                v3::copyUtf16(text, v3::kString128Size, value >= 0.5 ? "On" : "Off");
                return v3::kResultOk;
            case ParamTarget::kProgram:
                // programOf answers 0 even when there are no programs, so without this test the
                // lookup below would read past an empty list.
                if (plugin.numPrograms() == 0) return v3::kResultFalse;
                v3::copyUtf16(text, v3::kString128Size,
                              plugin.programs[static_cast<size_t>(programOf(plugin, value))].name);
                return v3::kResultOk;
            case ParamTarget::kNone:
                break;
        }
        return v3::kInvalidArgument;
    } catch (...) {
        return v3::kInternalError;
    }
}

// As every edition reads a typed value (ParamText.h), clamped to the range;
// the bypass and the program by the texts they show.
v3::TResult getParamValueByString(void* face, v3::ParamID id, v3::TChar* text, v3::ParamValue* value) {
    Controller* c = self<v3::IEditController>(face);
    if (c == nullptr || text == nullptr || value == nullptr) return v3::kInvalidArgument;
    try {
        const std::string typed = v3::fromUtf16(text, v3::kString128Size);
        const ParamTarget target = c->ids_.targetOf(id);
        const rux::Plugin& plugin = *c->plugin_;
        switch (target.kind) {
            case ParamTarget::kParam: {
                const rux::ParamSpec& param = plugin.params[static_cast<size_t>(target.index)];
                double plain = 0.0;
                // Text that cannot be read leaves the host's value untouched, as do the other
                // refusals in this function.
                if (!rux::readParameterText(param, typed.c_str(), &plain)) return v3::kResultFalse;
                // In a range of 0 to 10, a typed 12 becomes 10 before it is normalised. Choices
                // skip this step and go to toNormalized as read.
                if (param.kind != rux::ParamKind::Choice)
                    plain = std::clamp(plain, double{param.minValue}, double{param.maxValue});
                *value = param.toNormalized(static_cast<float>(plain));
                return v3::kResultOk;
            }
            case ParamTarget::kBypass:
                // The match is exact, so "on" is refused; the two words must stay those that
                // getParamStringByValue writes.
                if (typed != "On" && typed != "Off") return v3::kResultFalse;
                *value = typed == "On" ? 1.0 : 0.0;
                return v3::kResultOk;
            case ParamTarget::kProgram:
                // When two programs share a name the first one wins. The third of five programs
                // has p = 2 and gives 0.5.
                for (int32_t p = 0; p < plugin.numPrograms(); ++p) {
                    if (plugin.programs[static_cast<size_t>(p)].name == typed) {
                        *value = normalizedProgram(plugin, p);
                        return v3::kResultOk;
                    }
                }
                return v3::kResultFalse;
            case ParamTarget::kNone:
                break;
        }
        return v3::kInvalidArgument;
    } catch (...) {
        return v3::kInternalError;
    }
}

// Plain values: the parameter's own unit; 0 or 1 for the bypass; the
// program's index.
double normalizedParamToPlain(void* face, v3::ParamID id, v3::ParamValue value) {
    Controller* c = self<v3::IEditController>(face);
    // The return type leaves no room for an error, so a null face, NaN and an unknown id all give
    // 0.0, which a caller cannot tell from a real zero.
    if (c == nullptr || std::isnan(value)) return 0.0;
    const ParamTarget target = c->ids_.targetOf(id);
    const rux::Plugin& plugin = *c->plugin_;
    switch (target.kind) {
        case ParamTarget::kParam:
            return plugin.params[static_cast<size_t>(target.index)].toPlain(static_cast<float>(value));
        case ParamTarget::kBypass:
            return value >= 0.5 ? 1.0 : 0.0;
        case ParamTarget::kProgram:
            return programOf(plugin, value);
        case ParamTarget::kNone:
            break;
    }
    return 0.0;
}

v3::ParamValue plainParamToNormalized(void* face, v3::ParamID id, double plain) {
    Controller* c = self<v3::IEditController>(face);
    if (c == nullptr || std::isnan(plain)) return 0.0;
    const ParamTarget target = c->ids_.targetOf(id);
    const rux::Plugin& plugin = *c->plugin_;
    switch (target.kind) {
        case ParamTarget::kParam:
            return plugin.params[static_cast<size_t>(target.index)].toNormalized(static_cast<float>(plain));
        case ParamTarget::kBypass:
            return plain >= 0.5 ? 1.0 : 0.0;
        case ParamTarget::kProgram: {
            // Held at 0 or more, since clamp below needs its upper bound not to be under its lower
            // one, even with no programs.
            const int32_t last = std::max(0, plugin.numPrograms() - 1);
            // With five programs a plain 7 is held at index 4 and gives 1.0. The bounds are long
            // to match lround's result, because clamp takes all three arguments as one type.
            return normalizedProgram(plugin,
                                     static_cast<int32_t>(std::clamp(std::lround(plain), 0L, long{last})));
        }
        case ParamTarget::kNone:
            break;
    }
    return 0.0;
}

v3::ParamValue getParamNormalized(void* face, v3::ParamID id) {
    Controller* c = self<v3::IEditController>(face);
    if (c == nullptr) return 0.0;
    const ParamTarget target = c->ids_.targetOf(id);
    // Parameter values live in the plug-in instance, so a loaded state or program shows here at
    // once; only the bypass and program values are the controller's own fields, already snapped
    // when set.
    switch (target.kind) {
        case ParamTarget::kParam:
            return c->plugin_->getParameterNormalized(target.index);
        case ParamTarget::kBypass:
            return c->bypass_;
        case ParamTarget::kProgram:
            return c->program_;
        case ParamTarget::kNone:
            break;
    }
    return 0.0;
}

// A program sets the controller's values as it sets the processor's; the
// host hears of them from the processor.
v3::TResult setParamNormalized(void* face, v3::ParamID id, v3::ParamValue value) {
    Controller* c = self<v3::IEditController>(face);
    if (c == nullptr || std::isnan(value)) return v3::kInvalidArgument;
    // Has to follow the NaN test, as clamp would let NaN through. A value of 1.2 is taken as 1.0,
    // not refused.
    const double normalized = std::clamp(value, 0.0, 1.0);
    const ParamTarget target = c->ids_.targetOf(id);
    switch (target.kind) {
        case ParamTarget::kParam:
            c->plugin_->setParameterNormalized(target.index, static_cast<float>(normalized));
            return v3::kResultOk;
        case ParamTarget::kBypass:
            // Snapped before storing: 0.7 is kept as 1.0, so getParamNormalized reports just 0.0
            // or 1.0.
            c->bypass_ = normalized >= 0.5 ? 1.0 : 0.0;
            return v3::kResultOk;
        case ParamTarget::kProgram: {
            // Going to an index and back stores the program's exact position: with five programs
            // 0.3 selects program 1 and is kept as 0.25.
            const int32_t program = programOf(*c->plugin_, normalized);
            c->program_ = normalizedProgram(*c->plugin_, program);
            c->plugin_->setProgram(program);
            return v3::kResultOk;
        }
        case ParamTarget::kNone:
            break;
    }
    return v3::kInvalidArgument;
}

// The controller never calls the host back (Controller.h): nothing to keep.
v3::TResult setComponentHandler(void* face, v3::IComponentHandler*) {
    // The handler is neither stored nor given a reference, so there is none to release later.
    return self<v3::IEditController>(face) != nullptr ? v3::kResultOk : v3::kInvalidArgument;
}

// No editor: hosts show their own controls.
v3::IPlugView* createView(void*, const char*) {
    return nullptr;
}

// Entries are matched by position to the slots hosts call, so their order is fixed.
// setComponentState, setState and getState share one signature: swapping them would still compile
// and would call the wrong function.
constexpr v3::IEditControllerVtbl kControllerVtbl = {
    {unknownOf<v3::IEditController>(), initializeNothing, terminateNothing},
    setComponentState,
    setState,
    getState,
    getParameterCount,
    getParameterInfo,
    getParamStringByValue,
    getParamValueByString,
    normalizedParamToPlain,
    plainParamToNormalized,
    getParamNormalized,
    setParamNormalized,
    setComponentHandler,
    createView,
};

// IUnitInfo: the root unit, holding the factory programs.

int32_t getUnitCount(void*) {
    return 1;
}

v3::TResult getUnitInfo(void*, int32_t index, v3::UnitInfo* info) {
    // Index 0 alone is accepted, in step with the count of 1 from getUnitCount.
    if (index != 0 || info == nullptr) return v3::kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    info->id = v3::kRootUnitId;
    info->parentUnitId = v3::kNoParentUnitId;
    v3::copyUtf16(info->name, v3::kString128Size, kRootUnitName);
    // Links the unit to the list that getProgramListInfo describes and getProgramName accepts; all
    // three must use the same id.
    info->programListId = kProgramListId;
    return v3::kResultOk;
}

int32_t getProgramListCount(void*) {
    return 1;
}

v3::TResult getProgramListInfo(void* face, int32_t index, v3::ProgramListInfo* info) {
    Controller* c = self<v3::IUnitInfo>(face);
    if (c == nullptr || index != 0 || info == nullptr) return v3::kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    info->id = kProgramListId;
    v3::copyUtf16(info->name, v3::kString128Size, kProgramListName);
    // The list is offered even when it has no programs; the count is then 0 and getProgramName
    // refuses every index.
    info->programCount = c->plugin_->numPrograms();
    return v3::kResultOk;
}

v3::TResult getProgramName(void* face, v3::ProgramListID list, int32_t program, v3::TChar* name) {
    Controller* c = self<v3::IUnitInfo>(face);
    // The null test on c must stay ahead of the bound, which reads the plug-in through it. program
    // is a plain index here, not a normalised value.
    if (c == nullptr || list != kProgramListId || name == nullptr || program < 0 ||
        program >= c->plugin_->numPrograms())
        return v3::kInvalidArgument;
    try {
        v3::copyUtf16(name, v3::kString128Size, c->plugin_->programs[static_cast<size_t>(program)].name);
        return v3::kResultOk;
    } catch (...) {
        return v3::kInternalError;
    }
}

v3::TResult getProgramInfo(void*, v3::ProgramListID, int32_t, const char*, v3::TChar*) {
    return v3::kResultFalse;
}

// No program has pitch names, and getProgramPitchName refuses in the same way without writing to
// its buffer.
v3::TResult hasProgramPitchNames(void*, v3::ProgramListID, int32_t) {
    return v3::kResultFalse;
}

v3::TResult getProgramPitchName(void*, v3::ProgramListID, int32_t, int16_t, v3::TChar*) {
    return v3::kResultFalse;
}

v3::UnitID getSelectedUnit(void*) {
    return v3::kRootUnitId;
}

v3::TResult selectUnit(void*, v3::UnitID unit) {
    // Nothing is stored: with a single unit, getSelectedUnit can answer with a constant.
    return unit == v3::kRootUnitId ? v3::kResultOk : v3::kInvalidArgument;
}

v3::TResult getUnitByBus(void*, int32_t, int32_t, int32_t, int32_t, v3::UnitID* unit) {
    // The bus arguments are not looked at, as every bus and channel belongs to the root unit.
    if (unit == nullptr) return v3::kInvalidArgument;
    *unit = v3::kRootUnitId;
    return v3::kResultOk;
}

// Programs are the factory's; none is loaded from data.
v3::TResult setUnitProgramData(void*, int32_t, int32_t, v3::IBStream*) {
    return v3::kNotImplemented;
}

// Also filled by position: getUnitCount and getProgramListCount have the same signature, so the
// compiler would not notice a swap.
constexpr v3::IUnitInfoVtbl kUnitsVtbl = {
    unknownOf<v3::IUnitInfo>(), getUnitCount,    getUnitInfo,    getProgramListCount,
    getProgramListInfo,         getProgramName,  getProgramInfo, hasProgramPitchNames,
    getProgramPitchName,        getSelectedUnit, selectUnit,     getUnitByBus,
    setUnitProgramData,
};

}  // namespace

// Takes the plug-in over in every case, so it is destroyed on failure too. On success the caller
// holds the first reference, which References starts at 1, and must release it.
Controller* Controller::create(std::unique_ptr<rux::Plugin> plugin) {
    if (plugin == nullptr) return nullptr;
    auto* c = new (std::nothrow) Controller;
    if (c == nullptr) return nullptr;
    // Both faces start with a null vtable and must get theirs before a host sees either pointer.
    c->controller_.iface.vtbl = &kControllerVtbl;
    c->units_.iface.vtbl = &kUnitsVtbl;
    c->plugin_ = std::move(plugin);
    try {
        // Needs plugin_ in place, as it reads the parameters from there. A refused id returns
        // false and a failed allocation throws; both end at the delete below.
        if (c->ids_.assign(*c->plugin_)) return c;
    } catch (...) {
    }
    // Deleted directly, without release, because no interface has been handed out yet.
    delete c;
    return nullptr;
}

v3::TResult Controller::queryInterface(const uint8_t* iid, void** object) {
    void* face = nullptr;
    // The edit controller's vtable begins with the functions of the two base interfaces, so one
    // face serves all three. FUnknown gets this face even when asked through units_, which lets
    // hosts compare objects by that pointer.
    if (asks<v3::FUnknown>(iid) || asks<v3::IPluginBase>(iid) || asks<v3::IEditController>(iid)) {
        face = &controller_;
    } else if (asks<v3::IUnitInfo>(iid)) {
        face = &units_;
    }
    // An unknown iid stores null and adds no reference. object is not tested here: queryFace does
    // that for calls through a vtable, and other callers must pass a valid one.
    return handOut(*this, face, object);
}

uint32_t Controller::release() {
    // May destroy this object, so no member may be touched after the call.
    return dropReference(this, references_);
}

}  // namespace rux::vst3
