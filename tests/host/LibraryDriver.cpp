// The binding's cases through the built plug-in, loaded as a host loads it.
#include "BindingHarness.h"
#include "PluginHarness.h"

namespace bindingtest {
namespace {

Entry loadedEntry() {
    return plugintest::plugin().entry();
}

const Driver kLibrary{"Library", &loadedEntry};

TEST(LibraryEntry, ExportsItsEntryAsVSTPluginMain) {
    EXPECT_EQ(plugintest::plugin().entryName(), "VSTPluginMain");
}

}  // namespace

INSTANTIATE_BINDING_SUITES(kLibrary);

}  // namespace bindingtest
