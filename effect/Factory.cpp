#include "effect/VornOut.h"
#include "framework/PluginFactory.h"

namespace rux {

std::unique_ptr<Plugin> createPlugin() {
    return std::make_unique<vornout::VornOut>();
}

}  // namespace rux
