// An LV2 plug-in as a Plugin, through lilv: found by its bundle directory or
// its URI, instantiated with a URID map and the block length options, its
// control input ports as parameters and its presets as programs. Control
// values live here, so that instantiating anew for another sample rate keeps
// them.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <string>
#include <vector>

#include "pluginhost/Plugin.h"

namespace pluginhost {

class Lv2Plugin : public Plugin {
public:
    // `where` is a bundle directory (its one plug-in, or the first of
    // several) or a plug-in URI looked up in the installed bundles. Throws
    // LoadError when neither names a plug-in, or it needs a feature vornhost
    // lacks or fails to instantiate.
    explicit Lv2Plugin(const std::string& where);
    ~Lv2Plugin() override;
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    std::string format() const override { return "LV2"; }
    std::string name() const override { return name_; }
    const std::string& uri() const { return uri_; }
    const std::string& vendor() const { return vendor_; }
    // The format's own calls, for a host that goes past this interface: the
    // lilv world and plug-in, the instance, its URID map, and the value a
    // port is connected to (by port index), which the plug-in reads as it is.
    LilvWorld* world() const { return world_; }
    const LilvPlugin* lilvPlugin() const { return plugin_; }
    LilvInstance* instance() const { return instance_; }
    LV2_URID_Map* uridMap() const;
    float& portValue(uint32_t port) { return portValues_[port]; }
    int numInputs() const override { return static_cast<int>(audioInputs_.size()); }
    int numOutputs() const override { return static_cast<int>(audioOutputs_.size()); }

    int numParameters() const override { return static_cast<int>(controls_.size()); }
    std::string parameterName(int index) const override { return controls_[index].name; }
    std::string parameterUnit(int index) const override { return controls_[index].unit; }
    std::string parameterDisplay(int index) const override;
    float normalizedValue(int index) const override;
    void setNormalizedValue(int index, float value) override;
    // A number, perhaps followed by the port's unit, or the label of one of
    // the port's scale points.
    bool setValueText(int index, const std::string& text) override;
    std::vector<ParameterRange> ranges() const override;

    int numPrograms() const override { return static_cast<int>(presets_.size()); }
    std::string programName(int index) const override { return presets_[index].label; }
    void setProgram(int index) override;

    // vornhost keeps no LV2 state: it would need the state extension's files and URIDs.
    bool hasState() const override { return false; }
    std::vector<uint8_t> saveState() override { return {}; }
    bool loadState(const std::vector<uint8_t>&) override { return false; }

    // Instantiates anew when the rate differs from the instance's.
    void prepare(double sampleRate, int32_t maxBlockSize) override;
    void start() override;
    void stop() override;
    void process(float* const* in, float* const* out, int32_t frames, int64_t position) override;

    // The control input port's value as the plug-in reads it at the next
    // block, for writing what a host may write there (the setters clamp).
    float& port(int index) { return portValues_[controls_[index].port]; }

private:
    struct ScalePoint {
        float value;
        std::string label;
    };
    struct Control {
        uint32_t port;
        std::string symbol, name, unit;
        float minimum, maximum;
        bool integer;
        std::vector<ScalePoint> scalePoints;
    };
    struct Preset {
        std::string uri, label;
    };
    class Urids;

    const LilvPlugin* find(const std::string& where);
    void readPorts();
    void readPresets();
    void instantiate(double sampleRate);
    void connectAll();
    std::string shown(int index, float value) const;
    void set(int index, float value);
    static void setPortValue(const char* symbol, void* self, const void* value, uint32_t size, uint32_t type);

    std::string where_;
    LilvWorld* world_;
    std::unique_ptr<Urids> urids_;
    const LilvPlugin* plugin_ = nullptr;
    std::string uri_, name_, vendor_;
    std::vector<uint32_t> audioInputs_, audioOutputs_;
    std::vector<Control> controls_;
    std::vector<float> portValues_;  // one per port: every control port reads or writes its own
    std::vector<uint32_t> atomInputs_, atomOutputs_;
    std::vector<std::vector<uint64_t>> atomBuffers_;  // aligned for atoms, one per atom port
    uint32_t sequenceUrid_ = 0, chunkUrid_ = 0;       // mapped once: mapping a new URI allocates
    std::vector<Preset> presets_;
    int32_t maxBlockSize_ = 4096;
    int32_t minBlockSize_ = 1;
    float sampleRateOption_ = 0.0f;
    std::vector<LV2_Options_Option> options_;
    LV2_Feature mapFeature_, unmapFeature_, optionsFeature_, boundedFeature_;
    std::vector<const LV2_Feature*> features_;
    double sampleRate_ = 0.0;
    LilvInstance* instance_ = nullptr;
    bool active_ = false;
};

}  // namespace pluginhost
