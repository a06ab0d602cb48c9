/*
 * Runs the built LV2 bundle the way a host would and produces the audio the tests compare. A
 * `Bundle` owns the lilv world, the nodes and the URID map, and a `Host` borrows all of these, so
 * the bundle must outlive each host made from it. Constructing a `Host` instantiates the plug-in
 * and connects its control ports to floats it owns. The caller then activates it, and `render`
 * walks the input block by block, connecting the audio ports before each run.
 */
#include "Lv2Host.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <cmath>
#include <cstring>

#include "effect/Identity.h"

namespace lv2test {

// The result depends only on the arguments, so separate renders can be compared bit for bit. Each
// channel can reach about 1.15 (left: 0.8 + 0.3 + 0.05), which is beyond full scale.
Stereo testSignal(size_t frames, double sampleRate) {
    Stereo s;
    s.left.resize(frames);
    s.right.resize(frames);
    uint32_t noise = 12345;
    const double twoPi = 2.0 * M_PI;
    for (size_t i = 0; i < frames; ++i) {
        // The unsigned product wraps modulo 2^32, which the generator relies on. The upper 24 bits
        // divided by 2^24 give 0 up to just below 1, so `n` runs from -0.05 to just below 0.05.
        noise = noise * 1664525u + 1013904223u;
        const double n = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.1;
        const double t = static_cast<double>(i) / sampleRate;
        s.left[i] =
            static_cast<float>(0.8 * std::sin(twoPi * 110.0 * t) + 0.3 * std::sin(twoPi * 3100.0 * t) + n);
        s.right[i] =
            static_cast<float>(0.6 * std::sin(twoPi * 73.0 * t) + 0.5 * std::sin(twoPi * 1900.0 * t) - n);
    }
    return s;
}

// The map hands out `this` as its handle, so the object must stay at its address for as long as a
// plug-in may call back.
UridMap::UridMap() : map_{this, mapUri} {}

// Ids are the position plus one, because LV2 reserves 0 as no valid URID. The first URI gets 1,
// the next new one 2, and a repeated URI gets its earlier number again.
LV2_URID UridMap::map(const char* uri) {
    for (size_t i = 0; i < uris_.size(); ++i) {
        if (uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris_.emplace_back(uri);
    return static_cast<LV2_URID>(uris_.size());
}

LV2_URID UridMap::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->map(uri);
}

Bundle::Bundle() : world_(lilv_world_new()) {
    // The trailing slash matters: lilv expects a bundle URI to name a directory.
    LilvNode* bundleUri = lilv_new_file_uri(world_, nullptr, VORNOUT_LV2_BUNDLE "/");
    lilv_world_load_bundle(world_, bundleUri);
    lilv_node_free(bundleUri);
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri(vornout::kLv2Uri));
    if (plugin_ == nullptr) ADD_FAILURE() << "no plug-in " << vornout::kLv2Uri << " in " VORNOUT_LV2_BUNDLE;
}

Bundle::~Bundle() {
    // Nodes go before the world they were created in. `plugin_` belongs to the world and is not
    // freed separately.
    for (LilvNode* node : nodes_) lilv_node_free(node);
    lilv_world_free(world_);
}

const LilvNode* Bundle::uri(const char* uri) {
    nodes_.push_back(lilv_new_uri(world_, uri));
    return nodes_.back();
}

uint32_t Bundle::port(const char* symbol) const {
    LilvNode* node = lilv_new_string(world_, symbol);
    const LilvPort* port = plugin_ != nullptr ? lilv_plugin_get_port_by_symbol(plugin_, node) : nullptr;
    lilv_node_free(node);
    if (port == nullptr) {
        ADD_FAILURE() << "no port " << symbol;
        return 0;
    }
    return lilv_port_get_index(plugin_, port);
}

Host::Host(Bundle& bundle, double sampleRate, int32_t maxBlockLength)
    : bundle_(bundle), maxBlockLength_(maxBlockLength) {
    UridMap& urids = bundle.urids();
    // The option holds a pointer to `maxBlockLength_`, not a copy of the number, and the feature
    // array likewise points at members. Copying a `Host` would leave these pointers aimed at the
    // old object.
    options_[0] = LV2_Options_Option{LV2_OPTIONS_INSTANCE,
                                     0,
                                     urids.map(LV2_BUF_SIZE__maxBlockLength),
                                     sizeof(int32_t),
                                     urids.map(LV2_ATOM__Int),
                                     &maxBlockLength_};
    // A zeroed entry ends the options array, as the null pointer does for the features.
    options_[1] = LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    mapFeature_ = LV2_Feature{LV2_URID__map, urids.feature()};
    optionsFeature_ = LV2_Feature{LV2_OPTIONS__options, options_};
    features_[0] = &mapFeature_;
    features_[1] = &optionsFeature_;
    features_[2] = nullptr;
    instance_ = lilv_plugin_instantiate(bundle.plugin(), sampleRate, features_);
    if (instance_ == nullptr) throw std::runtime_error("the plug-in did not instantiate");

    const uint32_t numPorts = lilv_plugin_get_num_ports(bundle.plugin());
    std::vector<float> minimum(numPorts), maximum(numPorts);
    // Sized once, before any port is connected: the plug-in keeps the addresses of these elements,
    // so resizing later would leave it with dangling pointers.
    controls_.resize(numPorts);
    lilv_plugin_get_port_ranges_float(bundle.plugin(), minimum.data(), maximum.data(), controls_.data());
    const LilvNode* controlPort = bundle.uri(LV2_CORE__ControlPort);
    for (uint32_t i = 0; i < numPorts; ++i) {
        if (lilv_port_is_a(bundle.plugin(), lilv_plugin_get_port_by_index(bundle.plugin(), i), controlPort)) {
            connect(i, &controls_[i]);
        }
    }
}

Host::~Host() {
    // LV2 pairs deactivate with an earlier activate, so an instance that was never activated is
    // only freed.
    if (active_) lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

Stereo Host::render(const Stereo& in, size_t blockSize, bool inPlace,
                    const std::function<void(size_t)>& beforeBlock) {
    // Separate outputs start out holding something else than the input.
    Stereo out = in;
    if (!inPlace) {
        std::fill(out.left.begin(), out.left.end(), 7.0f);
        std::fill(out.right.begin(), out.right.end(), 7.0f);
    }
    Stereo source = in;
    const uint32_t inL = bundle_.port("in_l"), inR = bundle_.port("in_r");
    const uint32_t outL = bundle_.port("out_l"), outR = bundle_.port("out_r");
    // `blockSize` must be above zero or the loop never advances. The last block may be shorter:
    // 100 frames in blocks of 64 run as 64 and 36.
    for (size_t first = 0; first < in.frames(); first += blockSize) {
        const size_t frames = std::min(blockSize, in.frames() - first);
        // In place, input and output share `out`, which began as a copy of `in`. Blocks not yet
        // run still hold their input there.
        Stereo& from = inPlace ? out : source;
        connect(inL, from.left.data() + first);
        connect(inR, from.right.data() + first);
        connect(outL, out.left.data() + first);
        connect(outR, out.right.data() + first);
        if (beforeBlock) beforeBlock(first);
        run(static_cast<uint32_t>(frames));
    }
    return out;
}

}  // namespace lv2test
