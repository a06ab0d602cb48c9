// The LV2 bundle through lilv: parameters are control input ports holding
// plain values, which the host writes between blocks and stores as the
// edition's state; the lv2:enabled port is the bypass switch. Its
// instantiation functions must not overlap the instance's own run, but may
// run for another instance meanwhile.
#include "Edition.h"
#include "pluginhost/Lv2Plugin.h"

namespace formats {

namespace {

// The name the bundle gives its lv2:enabled port.
constexpr char kEnabledName[] = "Enabled";
// A block of the other instance that runs beside this one.
constexpr int kBlock = 64;

class Lv2Edition : public Edition {
public:
    Lv2Edition() : plugin_(VORNOUT_LV2_BUNDLE) {
        findParameters();
        for (int i = 0; i < plugin_.numParameters(); ++i)
            if (plugin_.parameterName(i) == kEnabledName) enabled_ = i;
    }

    Format format() const override { return Format::Lv2; }
    pluginhost::Plugin& plugin() override { return plugin_; }
    void set(int param, double plain) override { send(param, plain); }
    void send(int param, double value) override { plugin_.port(indexOf(param)) = static_cast<float>(value); }
    bool ignoresInfinity() const override { return true; }
    void callFromControlThread(int) override {
        pluginhost::Lv2Plugin other(VORNOUT_LV2_BUNDLE);
        other.prepare(44100.0, kBlock);
        other.start();
        float silence[kBlock] = {}, out[2][kBlock];
        float* ins[] = {silence, silence};
        float* outs[] = {out[0], out[1]};
        other.process(ins, outs, kBlock, 0);
        other.stop();
    }

    bool hasBypass() const override { return enabled_ >= 0; }
    void sendBypass(bool bypassed) override { plugin_.port(enabled_) = bypassed ? 0.0f : 1.0f; }
    const char* whyNoState() const override {
        return "the LV2 edition offers no state interface: its host stores the control ports";
    }

protected:
    bool takesNormalized() const override { return false; }

private:
    pluginhost::Lv2Plugin plugin_;
    int enabled_ = -1;
};

}  // namespace

std::unique_ptr<Edition> openLv2Edition() {
    return std::make_unique<Lv2Edition>();
}

}  // namespace formats
