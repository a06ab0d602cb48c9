// The library's one export, ladspa_descriptor, and the routines of the one
// plug-in it describes. No exception reaches the host.
//
// The declarations are LADSPA's own published header, Debian's ladspa-sdk,
// as the LV2 edition's are LV2's: a C header of plain records that every
// LADSPA host is built against. (VST 2's, VST 3's and CLAP's are our own, in
// interfaces/: Debian ships no usable VST 2 header, and we keep the other two
// our own, checked against published copies.)
#include <ladspa.h>

#include <memory>

#include "effect/Identity.h"
#include "framework/PluginFactory.h"
#include "ladspa/Instance.h"
#include "ladspa/Ports.h"

namespace rux::ladspa {

namespace {

// LADSPA states no block length: the plug-in prepares for this one and
// copes with longer blocks.
constexpr int32_t kDefaultBlockSize = 1024;
// ladspa.h's word for a plug-in under no copyright notice: the project
// declares no licence.
constexpr char kCopyright[] = "None";

constexpr PortTable kPorts = portTable();
constexpr PortNames kPortNames = portNames(kPorts);

Instance* instanceOf(LADSPA_Handle handle) {
    return static_cast<Instance*>(handle);
}

// Instantiation thread. Null for a rate the other editions refuse too, or
// when the instance cannot be built.
LADSPA_Handle instantiate(const LADSPA_Descriptor*, unsigned long sampleRate) {
    try {
        auto plugin = rux::createPlugin();
        if (!plugin->setAudioSettings(static_cast<double>(sampleRate), kDefaultBlockSize)) return nullptr;
        return new Instance(std::move(plugin));
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LADSPA_Handle handle, unsigned long port, LADSPA_Data* data) {
    instanceOf(handle)->connect(port, data);
}

// Instantiation thread.
void activate(LADSPA_Handle handle) {
    try {
        instanceOf(handle)->activate();
    } catch (...) {
        // The first block prepares the plug-in again.
    }
}

// Audio thread.
void run(LADSPA_Handle handle, unsigned long numFrames) {
    try {
        instanceOf(handle)->run(numFrames);
    } catch (...) {
        // The host's audio thread must go on; the next block tries again.
    }
}

// Instantiation thread. Nothing to release: the next activate resets.
void deactivate(LADSPA_Handle) {}

// Instantiation thread.
void cleanup(LADSPA_Handle handle) {
    delete instanceOf(handle);
}

// Hard real-time: run neither allocates, locks nor calls the system. In
// place is fine: no LADSPA_PROPERTY_INPLACE_BROKEN.
constexpr LADSPA_Descriptor kDescriptor = {
    vornout::kLadspaUniqueId,
    vornout::kLadspaLabel,
    LADSPA_PROPERTY_HARD_RT_CAPABLE,
    vornout::kName,
    vornout::kVendor,
    kCopyright,
    kNumPorts,
    kPorts.descriptors,
    kPortNames.names,
    kPorts.hints,
    nullptr,  // ImplementationData
    instantiate,
    connectPort,
    activate,
    run,
    nullptr,  // run_adding
    nullptr,  // set_run_adding_gain
    deactivate,
    cleanup,
};

}  // namespace

}  // namespace rux::ladspa

// Any thread: the plug-in at index 0, nothing beyond.
extern "C" __attribute__((visibility("default"))) const LADSPA_Descriptor* ladspa_descriptor(
    unsigned long index) {
    return index == 0 ? &rux::ladspa::kDescriptor : nullptr;
}
