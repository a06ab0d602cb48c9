// Extension latency: the effect's delay in frames. Main thread, while active.
#include "clap/Extensions.h"
#include "clap/Instance.h"

namespace rux::clap {

namespace {

uint32_t get(const clap_plugin_t* record) {
    const Instance* instance = instanceOf(record);
    return instance != nullptr && instance->plugin->initialDelay > 0
               ? static_cast<uint32_t>(instance->plugin->initialDelay)
               : 0;
}

}  // namespace

const clap_plugin_latency_t kLatency = {get};

}  // namespace rux::clap
