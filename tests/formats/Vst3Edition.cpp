// The VST 3 bundle: parameters are normalised; a host sets them on the
// controller and passes them to the processor as parameter changes with a
// block, automation to the processor alone. The bypass switch is the
// parameter flagged kIsBypass. While the processor runs, a host's UI thread
// sets and reads the controller's values and their text, and saves the
// component's state.
#include "Edition.h"
#include "pluginhost/Vst3Plugin.h"

namespace formats {

namespace {

class Vst3Edition : public Edition {
public:
    Vst3Edition() : plugin_(VORNOUT_VST3_BUNDLE) {
        findParameters();
        for (int i = 0; i < plugin_.numParameters(); ++i)
            if ((plugin_.parameterFlags(i) & vst3::ParameterInfo::kIsBypass) != 0) bypass_ = i;
    }

    Format format() const override { return Format::Vst3; }
    pluginhost::Plugin& plugin() override { return plugin_; }
    void set(int param, double plain) override {
        plugin_.setNormalizedValue(indexOf(param), static_cast<float>(toFormat(param, plain)));
    }
    void send(int param, double value) override { plugin_.sendNormalized(indexOf(param), value); }
    void sendWhileOff(int param, double value) override {
        vst3::IEditController* controller = plugin_.controller();
        const vst3::ParamID id = plugin_.parameterId(indexOf(param));
        controller->vtbl->setParamNormalized(controller, id, value);
        plugin_.sendNormalized(indexOf(param), controller->vtbl->getParamNormalized(controller, id));
    }

    void callFromControlThread(int round) override {
        const int index = indexOf(round % vornout::kNumParams);
        vst3::IEditController* controller = plugin_.controller();
        const vst3::ParamID id = plugin_.parameterId(index);
        controller->vtbl->setParamNormalized(controller, id, static_cast<double>(round % 11) / 10.0);
        plugin_.normalizedValue(index);
        plugin_.parameterDisplay(index);
        plugin_.saveState();
    }

    bool hasBypass() const override { return bypass_ >= 0; }
    void sendBypass(bool bypassed) override { plugin_.sendNormalized(bypass_, bypassed ? 1.0 : 0.0); }

protected:
    bool takesNormalized() const override { return true; }

private:
    pluginhost::Vst3Plugin plugin_;
    int bypass_ = -1;
};

}  // namespace

std::unique_ptr<Edition> openVst3Edition() {
    return std::make_unique<Vst3Edition>();
}

}  // namespace formats
