// State restore (effSetChunk) with any bytes: random ones, and real chunks that
// libFuzzer mutates from the seeds (fresh and per-program states, the older
// format version, extra bytes, cut and damaged chunks).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzedInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzedInstance instance;
    // The host's copy, exactly as long as it says, so reading past it shows.
    std::vector<uint8_t> chunk(data, data + size);
    const VstIntPtr restored = instance.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(size),
                                                 chunk.empty() ? nullptr : chunk.data());
    if (restored != 0 && restored != 1) fuzz::fail("effSetChunk answered", static_cast<int>(restored));
    instance.checkInvariants();
    return 0;
}
