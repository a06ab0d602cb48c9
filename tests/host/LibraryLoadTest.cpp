// Loading the plug-in must not change the loading thread's floating-point
// mode, as a library built with fast-math start-up code would. This binary
// loads the plug-in for the first time in its process, so the library's
// initialisation really runs here.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "FpControl.h"
#include "interfaces/Vst2.h"
#include "tests/common/HeapGrowth.h"

namespace {

using Entry = AEffect* (*)(audioMasterCallback);

TEST(Load, LeavesTheCallersFloatingPointModeAlone) {
    ASSERT_EQ(dlopen(VORNOUT_PLUGIN, RTLD_NOLOAD | RTLD_LAZY), nullptr) << "already loaded";
    const uint64_t original = fpcontrol::read();
    // A rounding mode other than the default, so a library that resets the
    // whole control word shows as well as one that sets flush-to-zero.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const uint64_t before = fpcontrol::modes();

    void* library = dlopen(VORNOUT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const uint64_t afterLoad = fpcontrol::modes();

    // Nor does creating and closing an instance.
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* effect = entry(nullptr);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    const uint64_t afterInstance = fpcontrol::modes();

    dlclose(library);
    fpcontrol::write(original);
    EXPECT_EQ(afterLoad, before) << std::hex << "mode before 0x" << before << ", after loading 0x"
                                 << afterLoad;
    EXPECT_EQ(afterInstance, before) << std::hex << "after an instance 0x" << afterInstance;
}

// Hosts unload plug-ins (scanners in process, or a library whose last
// instance closed) and load them again: every cycle must give back what the
// library took, its runtime's allocations included.
TEST(Load, UnloadingGivesTheHeapBack) {
    const auto cycle = [] {
        void* library = dlopen(VORNOUT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        AEffect* effect = entry(nullptr);
        ASSERT_NE(effect, nullptr);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        ASSERT_EQ(dlclose(library), 0);
        ASSERT_EQ(dlopen(VORNOUT_PLUGIN, RTLD_NOLOAD | RTLD_LAZY), nullptr) << "still loaded";
    };
    expectUnloadingGivesTheHeapBack(cycle);
}

}  // namespace
