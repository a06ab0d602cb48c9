// The host's bound on the frames of one run, from the options it passes at
// instantiation (bufsz:maxBlockLength).
#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>

namespace rux::lv2 {

// Instantiation thread. The bound, or 0 when the host gives none it can map
// and state as a positive atom:Int.
int32_t maxBlockLengthOption(const LV2_Feature* const* features);

}  // namespace rux::lv2
