// A small LV2 host for the tests, through lilv: the bundle loaded from the
// build tree (VORNOUT_LV2_BUNDLE), instances made with a URID map and the
// block length option, and stereo audio run through them a block at a time.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lv2test {

struct Stereo {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

// A loud stereo signal that drives the clipper: low and high tones and noise,
// different in the two channels.
Stereo testSignal(size_t frames, double sampleRate);

// URIs to numbers, as a host maps them.
class UridMap {
public:
    UridMap();
    LV2_URID map(const char* uri);
    LV2_URID_Map* feature() { return &map_; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    std::vector<std::string> uris_;
    LV2_URID_Map map_;
};

// The world with only our bundle loaded, and the plug-in in it.
class Bundle {
public:
    Bundle();
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    LilvWorld* world() const { return world_; }
    const LilvPlugin* plugin() const { return plugin_; }
    // A node for a URI, owned by the bundle.
    const LilvNode* uri(const char* uri);
    // The index of the port with this symbol; fails the test when missing.
    uint32_t port(const char* symbol) const;
    UridMap& urids() { return urids_; }

private:
    LilvWorld* world_;
    const LilvPlugin* plugin_ = nullptr;
    std::vector<LilvNode*> nodes_;
    UridMap urids_;
};

// One instance with every control port connected to `controls`, which start
// at the ports' defaults; audio ports are connected per block by render.
class Host {
public:
    Host(Bundle& bundle, double sampleRate, int32_t maxBlockLength);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    LilvInstance* instance() const { return instance_; }
    float& control(const char* symbol) { return controls_[bundle_.port(symbol)]; }
    void connect(uint32_t port, void* data) { lilv_instance_connect_port(instance_, port, data); }
    void activate() {
        lilv_instance_activate(instance_);
        active_ = true;
    }
    void run(uint32_t frames) { lilv_instance_run(instance_, frames); }

    // `in` through the activated instance in blocks of `blockSize` frames,
    // in place or into separate buffers; beforeBlock(first frame) runs before
    // each block, once its buffers are connected.
    Stereo render(const Stereo& in, size_t blockSize, bool inPlace,
                  const std::function<void(size_t)>& beforeBlock = {});

private:
    Bundle& bundle_;
    int32_t maxBlockLength_;
    LV2_Options_Option options_[2];
    LV2_Feature mapFeature_, optionsFeature_;
    const LV2_Feature* features_[3];
    std::vector<float> controls_;
    LilvInstance* instance_;
    bool active_ = false;
};

}  // namespace lv2test
