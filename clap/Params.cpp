// Extension params: the effect's parameters by their fixed ids, with plain
// values in each parameter's own unit and the texts of the VST 2 edition,
// followed by the unit, which CLAP has no field for; then the bypass switch,
// 0 or 1, shown as its toggle text. Main thread, except flush: on the audio
// thread while the instance is active, else main.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "clap/Extensions.h"
#include "clap/Instance.h"
#include "clap/ParamEvents.h"
#include "framework/HostText.h"
#include "framework/ParamText.h"

namespace rux::clap {

namespace {

// The parameter or switch behind an id, or null.
const ParamSpec* paramOf(const Instance* instance, clap_id id, int* index) {
    if (instance == nullptr) return nullptr;
    *index = instance->indexOf(id);
    return *index >= 0 ? &instance->paramAt(*index) : nullptr;
}

// The switch's value from the texts it shows for its two states, as the
// VST 3 edition reads them.
bool readSwitchText(const ParamSpec& toggle, const char* text, double* plain) {
    if (text == nullptr) return false;
    for (const float normalized : {0.0f, 1.0f}) {
        const float value = toggle.toPlain(normalized);
        if (toggle.formatValue(value) == text) {
            *plain = value;
            return true;
        }
    }
    return false;
}

uint32_t count(const clap_plugin_t* record) {
    const Instance* instance = instanceOf(record);
    return instance != nullptr ? static_cast<uint32_t>(instance->paramIds.size()) : 0;
}

bool getInfo(const clap_plugin_t* record, uint32_t index, clap_param_info_t* info) {
    const Instance* instance = instanceOf(record);
    if (instance == nullptr || info == nullptr || index >= instance->paramIds.size()) return false;
    const ParamSpec& param = instance->paramAt(static_cast<int>(index));
    std::memset(info, 0, sizeof *info);
    info->id = instance->paramIds[index];
    if (param.automatable) info->flags |= CLAP_PARAM_IS_AUTOMATABLE;
    if (param.kind != ParamKind::Continuous) info->flags |= CLAP_PARAM_IS_STEPPED;
    if (param.role == ParamRole::Bypass) info->flags |= CLAP_PARAM_IS_BYPASS;
    copyHostText(info->name, param.name.c_str(), sizeof info->name - 1);
    info->min_value = param.minValue;
    info->max_value = param.maxValue;
    info->default_value = param.defaultValue;
    return true;
}

bool getValue(const clap_plugin_t* record, clap_id id, double* value) {
    int index = -1;
    const Instance* instance = instanceOf(record);
    if (value == nullptr || paramOf(instance, id, &index) == nullptr) return false;
    *value = instance->isBypass(index) ? instance->bypassValue() : instance->plugin->getParameterPlain(index);
    return true;
}

// The effect's own text for the value where it has one, else the standard
// text; the switch's toggle text.
bool valueToText(const clap_plugin_t* record, clap_id id, double value, char* buffer, uint32_t capacity) {
    int index = -1;
    Instance* instance = instanceOf(record);
    const ParamSpec* param = paramOf(instance, id, &index);
    if (param == nullptr || buffer == nullptr || capacity == 0 || std::isnan(value)) return false;
    try {
        const float plain =
            static_cast<float>(std::clamp(value, double{param->minValue}, double{param->maxValue}));
        const std::string text = instance->isBypass(index)
                                     ? param->formatValue(plain)
                                     : instance->plugin->parameterTextWithUnit(index, plain);
        copyHostText(buffer, text.c_str(), capacity - 1);
        return true;
    } catch (...) {
        return false;
    }
}

// As every edition reads a text (ParamText.h), clamped to the range; the
// switch by its texts.
bool textToValue(const clap_plugin_t* record, clap_id id, const char* text, double* value) {
    int index = -1;
    const Instance* instance = instanceOf(record);
    const ParamSpec* param = paramOf(instance, id, &index);
    double plain = 0.0;
    if (param == nullptr || value == nullptr) return false;
    const bool read = instance->isBypass(index) ? readSwitchText(*param, text, &plain)
                                                : readParameterText(*param, text, &plain);
    if (!read) return false;
    *value = param->kind == ParamKind::Choice
                 ? plain
                 : std::clamp(plain, double{param->minValue}, double{param->maxValue});
    return true;
}

// Parameter events outside a block, applied in list order; nothing goes out.
void flush(const clap_plugin_t* record, const clap_input_events_t* in, const clap_output_events_t*) {
    if (Instance* instance = instanceOf(record)) applyAllParamValues(*instance, in);
}

}  // namespace

const clap_plugin_params_t kParams = {count, getInfo, getValue, valueToText, textToValue, flush};

}  // namespace rux::clap
