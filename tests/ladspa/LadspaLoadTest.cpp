// Hosts unload the LADSPA library (scanners such as listplugins, or when the
// last instance closed) and load it again: every cycle must give back what
// the library took, its runtime's allocations and cleaned-up instances
// included. A process of its own, so that nothing else keeps it loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ladspa.h>

#include "effect/Definition.h"
#include "tests/common/HeapGrowth.h"

namespace {

// Loads the library, runs an instance for a block, cleans it up and unloads.
void cycle() {
    void* library = dlopen(VORNOUT_LADSPA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(library, "ladspa_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LADSPA_Descriptor* descriptor = entry(0);
    ASSERT_NE(descriptor, nullptr);
    LADSPA_Handle instance = descriptor->instantiate(descriptor, 48000);
    ASSERT_NE(instance, nullptr);
    float audio[4][64] = {};
    float controls[vornout::kNumParams] = {};
    for (unsigned long port = 0; port < descriptor->PortCount; ++port)
        descriptor->connect_port(instance, port, port < 4 ? audio[port] : &controls[port - 4]);
    descriptor->activate(instance);
    descriptor->run(instance, 64);
    descriptor->deactivate(instance);
    descriptor->cleanup(instance);
    ASSERT_EQ(dlclose(library), 0);
    ASSERT_EQ(dlopen(VORNOUT_LADSPA_PLUGIN, RTLD_NOLOAD | RTLD_LAZY), nullptr) << "still loaded";
}

TEST(LadspaLoad, UnloadingGivesTheHeapBack) {
    expectUnloadingGivesTheHeapBack(cycle);
}

}  // namespace
