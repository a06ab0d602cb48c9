// Hosts unload plug-ins (scanners in process, or a library whose last
// instance closed) and load them again: every cycle must give back what the
// library took, its runtime's allocations included. A process of its own, so
// that the first load here is the library's first load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "interfaces/Clap.h"
#include "tests/common/HeapGrowth.h"

namespace {

TEST(ClapLoad, UnloadingGivesTheHeapBack) {
    const auto cycle = [] {
        void* library = dlopen(VORNOUT_CLAP_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(library, "clap_entry"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->init(VORNOUT_CLAP_PLUGIN));
        const auto* factory =
            static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        ASSERT_NE(factory, nullptr);
        clap_host_t host{};
        host.clap_version = CLAP_VERSION;
        const clap_plugin_t* plugin =
            factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(plugin->init(plugin));
        ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
        entry->deinit();
        ASSERT_EQ(dlclose(library), 0);
        ASSERT_EQ(dlopen(VORNOUT_CLAP_PLUGIN, RTLD_NOLOAD | RTLD_LAZY), nullptr) << "still loaded";
    };
    expectUnloadingGivesTheHeapBack(cycle);
}

}  // namespace
