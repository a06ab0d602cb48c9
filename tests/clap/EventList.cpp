#include "EventList.h"

#include <cstring>

#include "pluginhost/ClapPlugin.h"

namespace claptest {

void EventList::paramValue(uint32_t time, clap_id id, double value) {
    const clap_event_param_value_t event = pluginhost::clapParamValue(time, id, value);
    std::vector<uint8_t> bytes(sizeof event);
    std::memcpy(bytes.data(), &event, sizeof event);
    raw(bytes);
}

// A vector's storage is aligned for any record, as a host's events are.
void EventList::raw(const std::vector<uint8_t>& bytes) {
    events_.push_back(bytes);
}

void EventList::null() {
    events_.emplace_back();
}

uint32_t EventList::size(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->events_.size());
}

const clap_event_header_t* EventList::get(const clap_input_events_t* list, uint32_t index) {
    const auto* self = static_cast<const EventList*>(list->ctx);
    if (index >= self->events_.size() || self->events_[index].empty()) return nullptr;
    return reinterpret_cast<const clap_event_header_t*>(self->events_[index].data());
}

}  // namespace claptest
