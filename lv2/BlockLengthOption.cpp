#include "lv2/BlockLengthOption.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>

namespace rux::lv2 {

namespace {

const void* featureData(const LV2_Feature* const* features, const char* uri) {
    for (; features != nullptr && *features != nullptr; ++features) {
        if ((*features)->URI != nullptr && std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
    }
    return nullptr;
}

}  // namespace

int32_t maxBlockLengthOption(const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
    if (map == nullptr || map->map == nullptr || options == nullptr) return 0;
    const LV2_URID maxBlockLength = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID atomInt = map->map(map->handle, LV2_ATOM__Int);
    // The list ends with an option of key 0 and no value.
    for (; options->key != 0 || options->value != nullptr; ++options) {
        if (options->key != maxBlockLength || maxBlockLength == 0) continue;
        if (options->type != atomInt || options->size != sizeof(int32_t) || options->value == nullptr)
            return 0;
        int32_t frames;
        std::memcpy(&frames, options->value, sizeof frames);
        return frames > 0 ? frames : 0;
    }
    return 0;
}

}  // namespace rux::lv2
