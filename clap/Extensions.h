// The extensions a CLAP instance offers, each defined in the file named after it.
#pragma once

#include "interfaces/Clap.h"

namespace rux::clap {

extern const clap_plugin_audio_ports_t kAudioPorts;
extern const clap_plugin_params_t kParams;
extern const clap_plugin_state_t kState;
extern const clap_plugin_latency_t kLatency;

}  // namespace rux::clap
