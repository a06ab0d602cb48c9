// The LADSPA library, opened as vornhost opens it: parameters are control
// input ports holding plain values, named with their unit, which the host
// writes between blocks; an instance has one sample rate for life, so a host
// instantiates anew for another. It has no bypass switch and keeps no state.
// LADSPA states no threads: while a block runs, a host's other threads write
// control values (as its UI does) and make, run and free instances of their
// own (as adding a track does), calling none of the running instance's
// functions.
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "Edition.h"
#include "ladspa/ControlPort.h"
#include "pluginhost/LadspaPlugin.h"
#include "pluginhost/OpenPlugin.h"

namespace formats {

namespace {

// A block of the other instance that runs beside this one.
constexpr int kBlock = 64;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The values the control thread writes to each control in turn, as fractions
// of its range from bottom to top, and values that are none.
constexpr double kWritten[] = {0.0, 0.3, 1.0, kNaN, kInfinity, -kInfinity};

pluginhost::LadspaPlugin& asLadspa(pluginhost::Plugin& plugin) {
    auto* ladspa = dynamic_cast<pluginhost::LadspaPlugin*>(&plugin);
    if (ladspa == nullptr) throw std::runtime_error(VORNOUT_LADSPA_PLUGIN ": opened as " + plugin.format());
    return *ladspa;
}

class LadspaEdition : public Edition {
public:
    LadspaEdition() : opened_(pluginhost::openPlugin(VORNOUT_LADSPA_PLUGIN)), plugin_(asLadspa(*opened_)) {
        findParameters();
    }

    Format format() const override { return Format::Ladspa; }
    pluginhost::Plugin& plugin() override { return plugin_; }
    void set(int param, double plain) override {
        plugin_.setValue(indexOf(param), static_cast<float>(plain));
    }
    void send(int param, double value) override {
        plugin_.writePort(indexOf(param), static_cast<LADSPA_Data>(value));
    }
    bool ignoresInfinity() const override { return true; }
    const char* whyNoState() const override {
        return "LADSPA keeps no state: its host stores the control ports";
    }
    const char* whyNoBypass() const override { return "LADSPA has no bypass switch: its hosts bypass"; }

    void callFromControlThread(int round) override {
        const int param = round % vornout::kNumParams;
        const vornout::ParamRow& row = vornout::kParamTable[param];
        const double written = kWritten[(round / vornout::kNumParams) % std::size(kWritten)];
        send(param,
             std::isfinite(written) ? row.minValue + written * (row.maxValue - row.minValue) : written);

        const auto other = pluginhost::openPlugin(VORNOUT_LADSPA_PLUGIN);
        other->prepare(44100.0, kBlock);
        other->start();
        float silence[kBlock] = {}, out[2][kBlock];
        float* ins[] = {silence, silence};
        float* outs[] = {out[0], out[1]};
        other->process(ins, outs, kBlock, 0);
        other->stop();
    }

protected:
    bool takesNormalized() const override { return false; }
    // Its unit in parentheses after it, as the binding names its ports.
    std::string parameterName(int param) const override {
        const vornout::ParamRow& row = vornout::kParamTable[param];
        const size_t length = rux::ladspa::portNameLength(row);
        std::string name(length + 1, '\0');
        rux::ladspa::writePortName(row, name.data());
        name.resize(length);
        return name;
    }

private:
    std::unique_ptr<pluginhost::Plugin> opened_;
    pluginhost::LadspaPlugin& plugin_;
};

}  // namespace

std::unique_ptr<Edition> openLadspaEdition() {
    return std::make_unique<LadspaEdition>();
}

}  // namespace formats
