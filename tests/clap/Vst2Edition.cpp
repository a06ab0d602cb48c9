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

std::vector<uint8_t> asVst2Chunk(const std::vector<uint8_t>& state) {
    const vsthost::Instance vst2 = vst2Plugin().instantiate();
    vst2.setChunk(state);
    return vst2.getChunk();
}

}  // namespace claptest
