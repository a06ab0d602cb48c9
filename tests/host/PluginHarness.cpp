/*
 * Gives tests instances of one shared plug-in library and runs stereo blocks through them.
 */
#include "PluginHarness.h"

#include <utility>

namespace plugintest {

const vsthost::Library& plugin() {
    // Loads on the first call, so tests that never ask do not load it.
    static const vsthost::Library library(VORNOUT_PLUGIN);
    return library;
}

vsthost::Instance open(vsthost::HostCallbackLog log) {
    return plugin().instantiate(std::move(log));
}

Stereo processed(const vsthost::Instance& instance, Stereo& input) {
    Stereo output(input.frames());
    instance.process(input.channels(), output.channels(), input.frames());
    return output;
}

}  // namespace plugintest
