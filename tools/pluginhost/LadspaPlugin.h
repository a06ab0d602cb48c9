// A LADSPA plug-in as a Plugin: one of the descriptors a shared object's
// ladspa_descriptor gives (the first, or the one picked by label or unique
// ID), instantiated at the audio's rate. Its control input ports are the
// parameters, with the bounds and defaults their hints give; its control
// outputs write to values of their own that nothing reads. LADSPA keeps no
// state and has no programs. Control values live here, so that instantiating
// anew for another sample rate keeps those a host set.
#pragma once

#include <ladspa.h>

#include <memory>
#include <string>
#include <vector>

#include "pluginhost/Plugin.h"

namespace pluginhost {

class LadspaPlugin : public Plugin {
public:
    // The function a LADSPA library exports.
    static constexpr const char* kDescriptorFunction = "ladspa_descriptor";
    // The rate the bounds of LADSPA_HINT_SAMPLE_RATE ports are shown at until
    // prepare() gives the audio's, as an LV2 plug-in is first instantiated.
    static constexpr double kFirstSampleRate = 48000.0;

    // One plug-in of the library.
    struct Entry {
        std::string label;
        unsigned long uniqueId;
        std::string name;
    };

    // True when the loaded library `library` (a dlopen handle) exports ladspa_descriptor.
    static bool exportsDescriptor(void* library);

    // `library` is `path` loaded, a library that exports ladspa_descriptor;
    // `pick` a label, or a unique ID in decimal, of one of its plug-ins, or ""
    // for the first. Throws LoadError when it holds no such plug-in, the
    // descriptor is malformed or the plug-in fails to instantiate.
    LadspaPlugin(std::shared_ptr<void> library, const std::string& path, const std::string& pick);
    ~LadspaPlugin() override;
    LadspaPlugin(const LadspaPlugin&) = delete;
    LadspaPlugin& operator=(const LadspaPlugin&) = delete;

    std::string format() const override { return "LADSPA"; }
    std::string name() const override { return name_; }
    // The format's own facts, for a host that goes past this interface.
    const LADSPA_Descriptor& descriptor() const { return *descriptor_; }
    const std::string& label() const { return label_; }
    const std::string& maker() const { return maker_; }
    const std::string& copyright() const { return copyright_; }
    // Every plug-in the library holds, in the order it gives them.
    const std::vector<Entry>& libraryPlugins() const { return libraryPlugins_; }
    // The names of the control output ports, in port order.
    std::vector<std::string> controlOutputNames() const;
    // A parameter's LADSPA_HINT_... bits, as the plug-in gave them.
    LADSPA_PortRangeHintDescriptor parameterHints(int index) const { return controls_[index].hints; }
    int numInputs() const override { return static_cast<int>(audioInputs_.size()); }
    int numOutputs() const override { return static_cast<int>(audioOutputs_.size()); }

    int numParameters() const override { return static_cast<int>(controls_.size()); }
    std::string parameterName(int index) const override { return controls_[index].name; }
    // LADSPA has no units: port names carry them ("Delay (Seconds)").
    std::string parameterUnit(int) const override { return ""; }
    std::string parameterDisplay(int index) const override;
    // The normalised scale runs from bound to bound; on a side without a
    // bound it ends one unit past the other (0 to 1 with neither), while
    // ranges() shows that side as "-inf" or "inf".
    float normalizedValue(int index) const override;
    void setNormalizedValue(int index, float value) override;
    // A number, or "on" or "off" for a toggle; clamped to the bounds.
    bool setValueText(int index, const std::string& text) override;
    std::vector<ParameterRange> ranges() const override;
    // A control's value as a host sets it outside processing: within the
    // bounds, whole for an integer or a toggle, and kept when prepare()
    // instantiates anew.
    void setValue(int index, float value);
    // The control's port memory written as it is, unchecked, as a host's
    // audio thread writes it between blocks. Atomically: a host's other
    // threads may write it while a block runs, and the plug-in reads the value
    // as the block starts.
    void writePort(int index, LADSPA_Data value) {
        __atomic_store(&portValues_[controls_[index].port], &value, __ATOMIC_RELAXED);
    }

    int numPrograms() const override { return 0; }
    std::string programName(int) const override { return ""; }
    void setProgram(int) override {}

    bool hasState() const override { return false; }
    std::vector<uint8_t> saveState() override { return {}; }
    bool loadState(const std::vector<uint8_t>&) override { return false; }

    // Instantiates anew when the rate differs from the instance's: the
    // bounds follow it, and controls no host set take its defaults.
    void prepare(double sampleRate, int32_t maxBlockSize) override;
    // activate and deactivate, where the plug-in has them.
    void start() override;
    void stop() override;
    void process(float* const* in, float* const* out, int32_t frames, int64_t position) override;

private:
    struct Control {
        unsigned long port;
        std::string name;
        LADSPA_PortRangeHintDescriptor hints;
        float lowerBound, upperBound;  // as the descriptor gives them, before the sample rate scales them
        bool setByHost;                // rather than left at the default
    };
    // A control's ends at the current rate, -inf or inf on a side without a bound.
    struct Bounds {
        float low, high;
    };

    const LADSPA_Descriptor* pick(const std::string& pick);
    void readPorts();
    void instantiate();
    // deactivate, if active, and cleanup.
    void release();
    Bounds bounds(const Control& c) const;
    Bounds normalizedSpan(const Control& c) const;
    float defaultValue(const Control& c) const;
    // `value` within the bounds, and whole for an integer or a toggle.
    float limited(const Control& c, float value) const;
    std::string shown(const Control& c, float value) const;

    std::string path_;
    std::shared_ptr<void> library_;
    const LADSPA_Descriptor* descriptor_ = nullptr;
    std::vector<Entry> libraryPlugins_;
    std::string label_, name_, maker_, copyright_;
    std::vector<unsigned long> audioInputs_, audioOutputs_, controlOutputs_;
    std::vector<Control> controls_;
    std::vector<LADSPA_Data> portValues_;  // one per port: every control port reads or writes its own
    double sampleRate_ = kFirstSampleRate;
    LADSPA_Handle instance_ = nullptr;
    bool active_ = false;
    bool activated_ = false;  // since the instance was made
};

}  // namespace pluginhost
