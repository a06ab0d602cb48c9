// Extension audio-ports: one stereo port in and one out, which the host may
// give the same buffers (in place). Main thread.
#include <cstdio>
#include <cstring>

#include "clap/Extensions.h"
#include "clap/Instance.h"

namespace rux::clap {

namespace {

// Ids are per direction, so both ports take the same one, which also names
// each port's in-place partner.
constexpr clap_id kMainPortId = 0;

uint32_t count(const clap_plugin_t*, bool) {
    return 1;
}

bool get(const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
    if (index != 0 || info == nullptr) return false;
    std::memset(info, 0, sizeof *info);
    info->id = kMainPortId;
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Input" : "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = kPortChannels;
    info->port_type = CLAP_PORT_STEREO;
    info->in_place_pair = kMainPortId;
    return true;
}

}  // namespace

const clap_plugin_audio_ports_t kAudioPorts = {count, get};

}  // namespace rux::clap
