// The VST 2 library: parameters are normalised, set through setParameter on
// any thread, and read with their text, and the state saved, from any
// thread while a block runs;
// it has no bypass switch (it answers canDo "bypass" with no).
#include "Edition.h"
#include "pluginhost/Vst2Plugin.h"

namespace formats {

namespace {

class Vst2Edition : public Edition {
public:
    Vst2Edition() : plugin_(VORNOUT_PLUGIN) { findParameters(); }

    Format format() const override { return Format::Vst2; }
    pluginhost::Plugin& plugin() override { return plugin_; }
    void set(int param, double plain) override { send(param, toFormat(param, plain)); }
    void send(int param, double value) override {
        plugin_.instance().setParameter(indexOf(param), static_cast<float>(value));
    }

    void callFromControlThread(int round) override {
        const int index = indexOf(round % vornout::kNumParams);
        plugin_.setNormalizedValue(index, static_cast<float>(round % 11) / 10.0f);
        plugin_.normalizedValue(index);
        plugin_.parameterDisplay(index);
        plugin_.saveState();
    }

    const char* whyNoBypass() const override {
        return "VST 2 gives an effect no bypass switch of its own: its hosts bypass";
    }

protected:
    bool takesNormalized() const override { return true; }

private:
    pluginhost::Vst2Plugin plugin_;
};

}  // namespace

std::unique_ptr<Edition> openVst2Edition() {
    return std::make_unique<Vst2Edition>();
}

}  // namespace formats
