// Events a host passes to a CLAP plug-in for one block or one flush, in the
// order added, malformed ones included.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/Clap.h"

namespace claptest {

class EventList {
public:
    // A parameter value event for every note, port, channel and key.
    void paramValue(uint32_t time, clap_id id, double value);
    // Any event as raw bytes, for events that are not parameter values or
    // are malformed. `bytes` starts with the header.
    void raw(const std::vector<uint8_t>& bytes);
    // A null entry where an event should be.
    void null();

    const clap_input_events_t* list() const { return &list_; }

private:
    static uint32_t size(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index);

    std::vector<std::vector<uint8_t>> events_;  // empty for a null entry
    clap_input_events_t list_{this, size, get};
};

}  // namespace claptest
