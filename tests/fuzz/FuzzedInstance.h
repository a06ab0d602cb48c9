// What every fuzz target shares: a fresh VornOut behind its host record for
// each input, driven only through the record as a host drives it, and the
// checks that must hold after every input.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "effect/VornOut.h"
#include "host/HostRecord.h"

namespace fuzz {

// Reports what broke and stops, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, int detail = 0) {
    std::fprintf(stderr, "invariant broken: %s (%d)\n", what, detail);
    std::abort();
}

class FuzzedInstance {
public:
    FuzzedInstance() : effect(rux::vst2::createHostRecord(std::make_unique<vornout::VornOut>(), nullptr)) {
        if (effect == nullptr) fail("no instance");
    }
    ~FuzzedInstance() { dispatch(effClose); }
    FuzzedInstance(const FuzzedInstance&) = delete;
    FuzzedInstance& operator=(const FuzzedInstance&) = delete;

    VstIntPtr dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    std::vector<uint8_t> chunk() {
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || data == nullptr) fail("no chunk", static_cast<int>(size));
        return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }

    // One block of a loud two-channel signal; every output sample must be finite.
    void processBlock(int32_t frames) {
        std::vector<float> left(static_cast<size_t>(frames)), right(left.size());
        for (int32_t i = 0; i < frames; ++i) {
            left[i] = 0.9f * std::sin(0.07f * static_cast<float>(i));
            right[i] = -left[i];
        }
        float* channels[] = {left.data(), right.data()};
        effect->processReplacing(effect, channels, channels, frames);
        for (int32_t i = 0; i < frames; ++i) {
            if (!std::isfinite(left[i]) || !std::isfinite(right[i])) fail("non-finite output at frame", i);
        }
    }

    // After every input: each parameter finite and within 0..1, the state
    // saved and restored without a bit changing, and audio still finite.
    void checkInvariants() {
        for (int32_t p = 0; p < effect->numParams; ++p) {
            const float value = effect->getParameter(effect, p);
            if (!(value >= 0.0f && value <= 1.0f)) fail("parameter outside 0..1", p);
        }
        std::vector<uint8_t> saved = chunk();
        if (dispatch(effSetChunk, 0, static_cast<VstIntPtr>(saved.size()), saved.data()) != 1) {
            fail("own chunk refused");
        }
        if (chunk() != saved) fail("chunk round trip changed the state");
        processBlock(32);
    }

    AEffect* effect;
};

}  // namespace fuzz
