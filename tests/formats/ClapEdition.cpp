// The CLAP plug-in: parameters carry plain values, as param value events
// flushed while inactive or passed with the next process call; the bypass
// switch is the parameter flagged CLAP_PARAM_IS_BYPASS. While active, the
// main thread may save and load the state, read values and their text and
// turn text into values.
#include "Edition.h"
#include "pluginhost/ClapPlugin.h"

namespace formats {

namespace {

class ClapEdition : public Edition {
public:
    ClapEdition() : plugin_(VORNOUT_CLAP_PLUGIN) {
        findParameters();
        for (int i = 0; i < plugin_.numParameters(); ++i)
            if ((plugin_.parameterFlags(i) & CLAP_PARAM_IS_BYPASS) != 0) bypass_ = i;
    }

    Format format() const override { return Format::Clap; }
    pluginhost::Plugin& plugin() override { return plugin_; }
    void set(int param, double plain) override { send(param, plain); }
    void send(int param, double value) override { plugin_.sendValue(indexOf(param), value); }

    void callFromControlThread(int round) override {
        const int index = indexOf(round % vornout::kNumParams);
        plugin_.loadState(plugin_.saveState());
        plugin_.normalizedValue(index);
        plugin_.parameterDisplay(index);
        const clap_plugin_t& record = plugin_.plugin();
        const auto* params =
            static_cast<const clap_plugin_params_t*>(record.get_extension(&record, CLAP_EXT_PARAMS));
        clap_param_info_t info{};
        double value = 0.0;
        if (params->get_info(&record, static_cast<uint32_t>(index), &info))
            params->text_to_value(&record, info.id, "-1.5", &value);
    }

    bool hasBypass() const override { return bypass_ >= 0; }
    void sendBypass(bool bypassed) override {
        const vornout::ParamRow& row = vornout::kParamTable[vornout::kBypassRow];
        plugin_.sendValue(bypass_, bypassed ? row.maxValue : row.minValue);
    }

protected:
    bool takesNormalized() const override { return false; }

private:
    pluginhost::ClapPlugin plugin_;
    int bypass_ = -1;
};

}  // namespace

std::unique_ptr<Edition> openClapEdition() {
    return std::make_unique<ClapEdition>();
}

}  // namespace formats
