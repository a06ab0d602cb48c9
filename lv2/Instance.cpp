#include "lv2/Instance.h"

#include <cmath>

namespace rux::lv2 {

Instance::Instance(std::unique_ptr<rux::Plugin> plugin, double sampleRate) : plugin_(std::move(plugin)) {
    bypass_.prepare(*plugin_->bypassSwitch, sampleRate);
}

void Instance::connect(uint32_t port, void* data) {
    auto* samples = static_cast<float*>(data);
    for (int c = 0; c < kNumChannels; ++c) {
        if (port == kInputPorts[c]) inputs_[c] = samples;
        if (port == kOutputPorts[c]) outputs_[c] = samples;
    }
    if (port == kEnabledPort) enabled_ = samples;
    if (const int param = paramOfPort(port); param >= 0) controls_[param] = samples;
}

void Instance::readControls() {
    for (int i = 0; i < vornout::kNumParams; ++i) {
        if (controls_[i] != nullptr && std::isfinite(*controls_[i]))
            plugin_->setParameterPlain(i, *controls_[i]);
    }
    if (enabled_ != nullptr && std::isfinite(*enabled_)) bypass_.setEnabled(*enabled_ > 0.0f);
}

void Instance::activate() {
    starting_ = true;
    plugin_->resume();
}

// A host may connect or write the controls only after activate (ffmpeg's
// filter connects them before every block): the first block, not activate,
// sees the values to start from.
void Instance::run(uint32_t numFrames) {
    if (numFrames == 0) return;
    readControls();
    if (starting_) {
        plugin_->reset();
        bypass_.jumpTo(enabled_ == nullptr || !std::isfinite(*enabled_) || *enabled_ > 0.0f);
        starting_ = false;
    }
    bypass_.run(*plugin_, inputs_, outputs_, numFrames);
}

}  // namespace rux::lv2
