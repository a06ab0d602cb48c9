/*
 * Makes a repeatable signal and runs it through a plug-in block by block. render() finds the four
 * audio port indices once through port(), then moves the ports along the buffers with connect()
 * before each run. The caller must have started the instance.
 */
#include "Lv2Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lv2test {

Stereo testSignal(size_t frames, double sampleRate) {
    Stereo s;
    s.left.resize(frames);
    s.right.resize(frames);
    // The fixed seed and arithmetic that wraps modulo 2^32 give the same noise on every call.
    uint32_t noise = 12345;
    const double twoPi = 2.0 * M_PI;
    for (size_t i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits become -0.05 up to just under 0.05; the left amplitudes then sum to 0.8
        // + 0.3 + 0.05 = 1.15.
        const double n = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.1;
        const double t = static_cast<double>(i) / sampleRate;
        s.left[i] =
            static_cast<float>(0.8 * std::sin(twoPi * 110.0 * t) + 0.3 * std::sin(twoPi * 3100.0 * t) + n);
        s.right[i] =
            static_cast<float>(0.6 * std::sin(twoPi * 73.0 * t) + 0.5 * std::sin(twoPi * 1900.0 * t) - n);
    }
    return s;
}

uint32_t port(const Lv2Plugin& plugin, const char* symbol) {
    LilvNode* node = lilv_new_string(plugin.world(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin.lilvPlugin(), node);
    lilv_node_free(node);
    if (port == nullptr) {
        ADD_FAILURE() << "no port " << symbol;
        // ADD_FAILURE does not end the test, so the caller carries on with index 0.
        return 0;
    }
    return lilv_port_get_index(plugin.lilvPlugin(), port);
}

void connect(const Lv2Plugin& plugin, uint32_t port, void* data) {
    lilv_instance_connect_port(plugin.instance(), port, data);
}

Stereo render(const Lv2Plugin& plugin, const Stereo& in, size_t blockSize, bool inPlace,
              const std::function<void(size_t)>& beforeBlock) {
    // Separate outputs start out holding something else than the input.
    Stereo out = in;
    if (!inPlace) {
        std::fill(out.left.begin(), out.left.end(), 7.0f);
        std::fill(out.right.begin(), out.right.end(), 7.0f);
    }
    Stereo source = in;
    const uint32_t inL = port(plugin, "in_l"), inR = port(plugin, "in_r");
    const uint32_t outL = port(plugin, "out_l"), outR = port(plugin, "out_r");
    // blockSize must not be zero, or first would never advance.
    for (size_t first = 0; first < in.frames(); first += blockSize) {
        // The last block may be shorter: 19200 frames in blocks of 1000 end with 200.
        const size_t frames = std::min(blockSize, in.frames() - first);
        // In place, input and output ports share one address, and out already holds the input.
        Stereo& from = inPlace ? out : source;
        connect(plugin, inL, from.left.data() + first);
        connect(plugin, inR, from.right.data() + first);
        connect(plugin, outL, out.left.data() + first);
        connect(plugin, outR, out.right.data() + first);
        if (beforeBlock) beforeBlock(first);
        lilv_instance_run(plugin.instance(), static_cast<uint32_t>(frames));
    }
    return out;
}

}  // namespace lv2test
