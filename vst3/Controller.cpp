// The controller's interfaces, all on the main thread. No exception reaches
// the host.
#include "vst3/Controller.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "interfaces/Vst3Text.h"
#include "vst3/StateStream.h"

namespace rux::vst3 {

namespace v3 = ::vst3;

namespace {

constexpr char kProgramListName[] = "Factory Programs";
constexpr char kRootUnitName[] = "Root";

// Interface must be the one whose vtable holds the calling function: ownerOf casts the pointer to
// that interface's Face to read the owner. A null face gives null, which callers test for.
template <class Interface>
Controller* self(void* face) {
    return ownerOf<Interface, Controller>(face);
}

// The parameter with this id, or null.
Parameter* parameterOf(void* face, v3::ParamID id) {
    Controller* c = self<v3::IEditController>(face);
    return c != nullptr ? c->params_.find(id) : nullptr;
}

// The component's state, as it restores it, so that the controller shows
// the values the processor plays, the bypass too.
v3::TResult setComponentState(void* face, v3::IBStream* stream) {
    Controller* c = self<v3::IEditController>(face);
    if (c == nullptr || stream == nullptr) return v3::kInvalidArgument;
    bool bypassed = false;
    const v3::TResult result = restoreState(stream, *c->plugin_, bypassed);
    if (result == v3::kResultOk) c->params_.find(c->ids_.bypassId())->setValue(bypassed ? 1.0 : 0.0);
    return result;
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
    return c != nullptr ? c->params_.count() : 0;
}

v3::TResult getParameterInfo(void* face, int32_t index, v3::ParameterInfo* info) {
    Controller* c = self<v3::IEditController>(face);
    const Parameter* parameter = c != nullptr ? c->params_.at(index) : nullptr;
    if (parameter == nullptr || info == nullptr) return v3::kInvalidArgument;
    try {
        std::memset(info, 0, sizeof *info);
        info->id = parameter->id();
        info->unitId = v3::kRootUnitId;
        parameter->describe(*info);
        return v3::kResultOk;
    } catch (...) {
        return v3::kInternalError;
    }
}

// Texts as every edition shows them, without the unit, which has its field.
v3::TResult getParamStringByValue(void* face, v3::ParamID id, v3::ParamValue value, v3::TChar* text) {
    const Parameter* parameter = parameterOf(face, id);
    if (parameter == nullptr || text == nullptr || std::isnan(value)) return v3::kInvalidArgument;
    try {
        const std::optional<std::string> shown = parameter->text(value);
        if (!shown) return v3::kResultFalse;
        v3::copyUtf16(text, v3::kString128Size, *shown);
        return v3::kResultOk;
    } catch (...) {
        return v3::kInternalError;
    }
}

// As every edition reads a typed value; the bypass and the program by the
// texts they show.
v3::TResult getParamValueByString(void* face, v3::ParamID id, v3::TChar* text, v3::ParamValue* value) {
    const Parameter* parameter = parameterOf(face, id);
    if (parameter == nullptr || text == nullptr || value == nullptr) return v3::kInvalidArgument;
    try {
        const std::optional<double> typed = parameter->parse(v3::fromUtf16(text, v3::kString128Size));
        if (!typed) return v3::kResultFalse;
        *value = *typed;
        return v3::kResultOk;
    } catch (...) {
        return v3::kInternalError;
    }
}

// Plain values: the parameter's own unit; 0 or 1 for the bypass; the
// program's index.
double normalizedParamToPlain(void* face, v3::ParamID id, v3::ParamValue value) {
    const Parameter* parameter = parameterOf(face, id);
    return parameter != nullptr && !std::isnan(value) ? parameter->toPlain(value) : 0.0;
}

v3::ParamValue plainParamToNormalized(void* face, v3::ParamID id, double plain) {
    const Parameter* parameter = parameterOf(face, id);
    return parameter != nullptr && !std::isnan(plain) ? parameter->toNormalized(plain) : 0.0;
}

v3::ParamValue getParamNormalized(void* face, v3::ParamID id) {
    const Parameter* parameter = parameterOf(face, id);
    return parameter != nullptr ? parameter->value() : 0.0;
}

// A program sets the controller's values as it sets the processor's; the
// host hears of them from the processor.
v3::TResult setParamNormalized(void* face, v3::ParamID id, v3::ParamValue value) {
    Parameter* parameter = parameterOf(face, id);
    if (parameter == nullptr || std::isnan(value)) return v3::kInvalidArgument;
    parameter->setValue(std::clamp(value, 0.0, 1.0));
    return v3::kResultOk;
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

constexpr v3::IEditControllerVtbl kControllerVtbl = {
    {unknownOf<v3::IEditController, Controller>(), initializeNothing, terminateNothing},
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

constexpr v3::IUnitInfoVtbl kUnitsVtbl = {
    unknownOf<v3::IUnitInfo, Controller>(),
    getUnitCount,
    getUnitInfo,
    getProgramListCount,
    getProgramListInfo,
    getProgramName,
    getProgramInfo,
    hasProgramPitchNames,
    getProgramPitchName,
    getSelectedUnit,
    selectUnit,
    getUnitByBus,
    setUnitProgramData,
};

}  // namespace

bool Controller::setUp() {
    controller_.iface.vtbl = &kControllerVtbl;
    units_.iface.vtbl = &kUnitsVtbl;
    params_.build(*plugin_, ids_);
    return true;
}

void* Controller::faceFor(const uint8_t* iid) {
    if (asks<v3::FUnknown, v3::IPluginBase, v3::IEditController>(iid)) return &controller_;
    if (asks<v3::IUnitInfo>(iid)) return &units_;
    return nullptr;
}

}  // namespace rux::vst3
