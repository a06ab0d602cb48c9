// A CLAP plug-in file as a Plugin: dlopen, clap_entry and its plug-in factory,
// then the first plug-in it offers, created with a host record of our own.
// Its parameters are those it lets a host set (not the read-only ones), with
// finite ranges. Parameter changes go to the plug-in as events: flushed at once while it is
// switched off, passed with the next block while it runs.
#pragma once

#include <memory>
#include <vector>

#include "interfaces/Clap.h"
#include "pluginhost/Plugin.h"

namespace pluginhost {

// A parameter value event at frame `time`, for every note, port, channel and key.
clap_event_param_value_t clapParamValue(uint32_t time, clap_id id, double value);

class ClapPlugin : public Plugin {
public:
    // Throws LoadError when the file is no CLAP plug-in for this machine,
    // offers no plug-in or refuses to create one.
    explicit ClapPlugin(const std::string& path);
    ~ClapPlugin() override;
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    std::string format() const override { return "CLAP"; }
    std::string name() const override { return name_; }
    // The plug-in's id, vendor and version from its descriptor.
    const std::string& id() const { return id_; }
    const std::string& vendor() const { return vendor_; }
    const std::string& version() const { return version_; }
    // The format's own calls, for a host that goes past this interface: the
    // file's entry and the plug-in instance.
    const clap_plugin_entry_t& entry() const { return *entry_; }
    const clap_plugin_t& plugin() const { return *plugin_; }
    int numInputs() const override { return inputs_.channels; }
    int numOutputs() const override { return outputs_.channels; }

    int numParameters() const override { return static_cast<int>(parameters_.size()); }
    std::string parameterName(int index) const override { return parameters_[index].name; }
    // CLAP_PARAM_IS_... flags, as the plug-in gave them.
    clap_param_info_flags parameterFlags(int index) const { return parameters_[index].flags; }
    std::string parameterUnit(int) const override { return ""; }
    std::string parameterDisplay(int index) const override;
    float normalizedValue(int index) const override;
    void setNormalizedValue(int index, float value) override;
    bool setValueText(int index, const std::string& text) override;
    std::vector<ParameterRange> ranges() const override;

    int numPrograms() const override { return 0; }
    std::string programName(int) const override { return ""; }
    void setProgram(int) override {}

    // The state extension's stream, when the plug-in offers it.
    bool hasState() const override { return state_ != nullptr; }
    std::vector<uint8_t> saveState() override;
    bool loadState(const std::vector<uint8_t>& bytes) override;

    void prepare(double sampleRate, int32_t maxBlockSize) override;
    // activate and start_processing; stop_processing and deactivate.
    void start() override;
    void stop() override;
    void process(float* const* in, float* const* out, int32_t frames, int64_t position) override;

    // A value event exactly as given, not clamped to the range: with the next
    // block while running, flushed at once while switched off.
    void sendValue(int index, double value);

private:
    struct Parameter {
        clap_id id;
        std::string name;
        double minimum, maximum;
        clap_param_info_flags flags;
    };
    // One direction's audio ports, and the buffers a block hands over.
    struct Ports {
        int channels = 0;
        std::vector<uint32_t> channelCounts;
        std::vector<clap_audio_buffer_t> buffers;
    };
    class Events;

    Ports ports(bool input) const;
    std::string text(int index, double value) const;

    std::string path_;
    std::shared_ptr<void> library_;  // deinit and dlclose when the plug-in is gone
    const clap_plugin_entry_t* entry_ = nullptr;
    clap_host_t host_;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    const clap_plugin_state_t* state_ = nullptr;
    std::string name_, id_, vendor_, version_;
    std::vector<Parameter> parameters_;
    Ports inputs_, outputs_;
    std::unique_ptr<Events> events_;
    double sampleRate_ = 0.0;
    uint32_t maxBlockSize_ = 0;
    bool active_ = false;
};

}  // namespace pluginhost
