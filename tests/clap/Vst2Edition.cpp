#include "Vst2Edition.h"

#include "effect/Definition.h"

namespace claptest {

const vsthost::Library& vst2Plugin() {
    static const vsthost::Library library(VORNOUT_PLUGIN);
    return library;
}

int32_t vst2Index(const char* stateId) {
    return vornout::paramIndex(stateId);
}

}  // namespace claptest
