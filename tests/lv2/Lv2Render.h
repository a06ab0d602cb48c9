// Stereo audio through the built LV2 bundle (VORNOUT_LV2_BUNDLE) as the
// offline host loads it (pluginhost::Lv2Plugin), with the ports connected and
// written as a host does it through lilv: a block at a time, control values
// stored without clamp or check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pluginhost/Lv2Plugin.h"

namespace lv2test {

using pluginhost::Lv2Plugin;

struct Stereo {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

// A loud stereo signal that drives the clipper: low and high tones and noise,
// different in the two channels.
Stereo testSignal(size_t frames, double sampleRate);

// The index of the port with this symbol; fails the test when missing.
uint32_t port(const Lv2Plugin& plugin, const char* symbol);

// The value a control port reads, as a host writes it.
inline float& control(Lv2Plugin& plugin, const char* symbol) {
    return plugin.portValue(port(plugin, symbol));
}

void connect(const Lv2Plugin& plugin, uint32_t port, void* data);

// `in` through the started instance in blocks of `blockSize` frames, in place
// or into separate buffers; beforeBlock(first frame) runs before each block,
// once its buffers are connected.
Stereo render(const Lv2Plugin& plugin, const Stereo& in, size_t blockSize, bool inPlace,
              const std::function<void(size_t)>& beforeBlock = {});

}  // namespace lv2test
