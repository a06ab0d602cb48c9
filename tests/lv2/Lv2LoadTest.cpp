// Hosts unload the LV2 binary (scanners, or when the last instance closed)
// and load it again: every cycle must give back what the library took, its
// runtime's allocations included. A process of its own, so that nothing else
// keeps the binary loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <cstdint>

#include "lv2/Ports.h"
#include "tests/common/HeapGrowth.h"

namespace {

constexpr char kBinary[] = VORNOUT_LV2_BUNDLE "/vornout.so";

// Loads the binary, runs an instance for a block, cleans it up and unloads.
void cycle() {
    void* library = dlopen(kBinary, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LV2_Descriptor* descriptor = entry(0);
    ASSERT_NE(descriptor, nullptr);
    const LV2_Feature* const noFeatures[] = {nullptr};
    LV2_Handle instance = descriptor->instantiate(descriptor, 48000.0, VORNOUT_LV2_BUNDLE "/", noFeatures);
    ASSERT_NE(instance, nullptr);
    float audio[4][64] = {};
    float controls[rux::lv2::kNumPorts] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 80.0f, 1.0f};
    for (uint32_t port = 0; port < rux::lv2::kNumPorts; ++port) {
        descriptor->connect_port(instance, port, port < 4 ? audio[port] : &controls[port]);
    }
    descriptor->activate(instance);
    descriptor->run(instance, 64);
    descriptor->deactivate(instance);
    descriptor->cleanup(instance);
    ASSERT_EQ(dlclose(library), 0);
    ASSERT_EQ(dlopen(kBinary, RTLD_NOLOAD | RTLD_LAZY), nullptr) << "still loaded";
}

TEST(Lv2Load, UnloadingGivesTheHeapBack) {
    expectUnloadingGivesTheHeapBack(cycle);
}

}  // namespace
