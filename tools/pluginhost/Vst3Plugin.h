// A VST 3 plug-in as a Plugin: the first audio effect class of a .vst3
// bundle's module, its component initialised with our host context, its
// processor, and its edit controller (the component itself, or a class of
// its own connected to it both ways). Parameters are the controller's;
// values set go to the controller at once and to the processor as parameter
// changes at the start of the next block, as hosts do. Processing is offline,
// in 32-bit samples, through the main input and output buses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interfaces/Vst3.h"
#include "pluginhost/Plugin.h"
#include "pluginhost/Vst3ComponentHandler.h"
#include "pluginhost/Vst3HostApplication.h"
#include "pluginhost/Vst3Module.h"
#include "pluginhost/Vst3ParameterChanges.h"

namespace pluginhost {

class Vst3Plugin : public Plugin {
public:
    // The tempo the transport plays at from the first frame on, as for VST 2 plug-ins.
    static constexpr double kTempo = 120.0;

    // One audio bus, as the component describes it.
    struct Bus {
        bool input;
        std::string name;
        int channels;
        bool main;  // else auxiliary, such as a side chain
    };

    // `where` is a .vst3 bundle directory or the binary inside one. Throws
    // LoadError when it is no VST 3 module for this machine, offers no audio
    // effect, or the effect refuses to be created or set up.
    explicit Vst3Plugin(const std::string& where);
    ~Vst3Plugin() override;
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    std::string format() const override { return "VST 3"; }
    std::string name() const override { return class_.name; }
    // The module's binary, inside the bundle.
    const std::string& binary() const { return module_->binary(); }
    // The class id in hexadecimal, 32 digits, the bytes in order.
    std::string classId() const;
    // The class's vendor, or the factory's when the class names none.
    const std::string& vendor() const { return class_.vendor.empty() ? module_->vendor() : class_.vendor; }
    const std::string& version() const { return class_.version; }
    const std::string& subCategories() const { return class_.subCategories; }
    const std::vector<Bus>& buses() const { return buses_; }
    int numInputs() const override { return inputChannels_; }
    int numOutputs() const override { return outputChannels_; }

    int numParameters() const override { return static_cast<int>(parameters_.size()); }
    std::string parameterName(int index) const override { return parameters_[index].name; }
    std::string parameterUnit(int index) const override { return parameters_[index].units; }
    std::string parameterDisplay(int index) const override;
    float normalizedValue(int index) const override;
    void setNormalizedValue(int index, float value) override;
    bool setValueText(int index, const std::string& text) override;
    std::vector<ParameterRange> ranges() const override;
    // The parameter's flags (vst3::ParameterInfo::kCanAutomate, ...).
    int32_t parameterFlags(int index) const { return parameters_[index].flags; }

    // The root unit's program list, or else the values of a program change
    // parameter that is a list; selected through that parameter.
    int numPrograms() const override { return static_cast<int>(programs_.size()); }
    std::string programName(int index) const override { return programs_[index]; }
    void setProgram(int index) override;

    // The component's state (IComponent::getState); loading gives it to the
    // component and then to the controller.
    bool hasState() const override { return true; }
    std::vector<uint8_t> saveState() override;
    bool loadState(const std::vector<uint8_t>& bytes) override;

    void prepare(double sampleRate, int32_t maxBlockSize) override;
    // setActive and setProcessing on; off in the reverse order.
    void start() override;
    void stop() override;
    void process(float* const* in, float* const* out, int32_t frames, int64_t position) override;

    // The format's own calls, for a host that makes them itself.
    vst3::IComponent* component() { return component_; }
    vst3::IEditController* controller() { return controller_; }
    vst3::ParamID parameterId(int index) const { return parameters_[index].id; }
    // A normalised value exactly as given, not clamped, to the processor
    // alone as a change at the next block's first frame: automation as a
    // host plays it.
    void sendNormalized(int index, vst3::ParamValue value) { changes_.set(parameters_[index].id, value); }

private:
    struct Parameter {
        vst3::ParamID id;
        std::string name, units;
        int32_t flags;
        int32_t steps;  // 0: continuous
        vst3::UnitID unit;
    };

    void create();
    void connect();
    void findBuses();
    void findParameters();
    void findPrograms();
    void findProgramList();
    void release();
    std::string text(int index, vst3::ParamValue value) const;
    void set(vst3::ParamID id, vst3::ParamValue value);
    void passValuesOn();
    [[noreturn]] void fail(const std::string& what) const;

    std::unique_ptr<Vst3Module> module_;  // first: unloaded after every object it made is released
    Vst3Module::ClassInfo class_;
    Vst3HostApplication host_;
    Vst3ComponentHandler handler_;
    Vst3ParameterChanges changes_, outputChanges_;

    vst3::IComponent* component_ = nullptr;
    vst3::IAudioProcessor* processor_ = nullptr;
    vst3::IEditController* controller_ = nullptr;
    bool controllerIsComponent_ = false;
    vst3::IConnectionPoint* componentPoint_ = nullptr;
    vst3::IConnectionPoint* controllerPoint_ = nullptr;

    std::vector<Bus> buses_;
    int inputChannels_ = 0, outputChannels_ = 0;
    std::vector<Parameter> parameters_;
    std::vector<std::string> programs_;
    int programParameter_ = -1;
    vst3::ProcessSetup setup_{};
    vst3::ProcessContext context_{};
    bool active_ = false;
};

}  // namespace pluginhost
