// The effect a plug-in library is built around. Every format's entry point
// makes its instances here and names no effect class; the effect's own
// library defines it.
#pragma once

#include <memory>

#include "framework/Plugin.h"

namespace rux {

// A new, independent instance; throws only std::bad_alloc.
std::unique_ptr<Plugin> createPlugin();

}  // namespace rux
