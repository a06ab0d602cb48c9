#include "clap/ParamEvents.h"

#include <algorithm>
#include <cmath>

namespace rux::clap {

const clap_event_param_value_t* paramValueEvent(const clap_event_header_t* event) {
    if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID ||
        event->type != CLAP_EVENT_PARAM_VALUE || event->size < sizeof(clap_event_param_value_t)) {
        return nullptr;
    }
    return reinterpret_cast<const clap_event_param_value_t*>(event);
}

// Clamped while still a double: a double beyond the float range has no
// defined conversion.
void applyParamValue(Instance& instance, const clap_event_param_value_t& event) {
    const int index = instance.indexOf(event.param_id);
    if (index < 0 || std::isnan(event.value)) return;
    const ParamSpec& param = instance.paramAt(index);
    const auto plain =
        static_cast<float>(std::clamp(event.value, double{param.minValue}, double{param.maxValue}));
    if (instance.isBypass(index)) {
        instance.setBypassValue(plain);
    } else {
        instance.plugin->setParameterPlain(index, plain);
    }
}

uint32_t eventCount(const clap_input_events_t* events) {
    if (events == nullptr || events->size == nullptr || events->get == nullptr) return 0;
    return events->size(events);
}

void applyAllParamValues(Instance& instance, const clap_input_events_t* events) {
    const uint32_t count = eventCount(events);
    for (uint32_t i = 0; i < count; ++i) {
        if (const clap_event_param_value_t* event = paramValueEvent(events->get(events, i))) {
            applyParamValue(instance, *event);
        }
    }
}

}  // namespace rux::clap
