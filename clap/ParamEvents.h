// Parameter value events from a host's event list, as process and flush both
// read them.
#pragma once

#include "clap/Instance.h"
#include "interfaces/Clap.h"

namespace rux::clap {

// The event as a parameter value, or null for any other event: another type
// or event space, a null event, or one too short for the record.
const clap_event_param_value_t* paramValueEvent(const clap_event_header_t* event);

// Sets the parameter, or the bypass switch, to the event's value, clamped to
// its range. Events for unknown ids and NaN values change nothing. Thread of
// the caller (process or flush).
void applyParamValue(Instance& instance, const clap_event_param_value_t& event);

// Applies every parameter value event of the list in order; a null list, or
// one without its routines, holds none. The list's thread (process or flush).
void applyAllParamValues(Instance& instance, const clap_input_events_t* events);

// The number of events in the list; 0 for a null list or one without its routines.
uint32_t eventCount(const clap_input_events_t* events);

}  // namespace rux::clap
