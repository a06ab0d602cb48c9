#include "ladspa/Instance.h"

#include <cmath>

namespace rux::ladspa {

Instance::Instance(std::unique_ptr<rux::Plugin> plugin) : plugin_(std::move(plugin)) {}

void Instance::connect(unsigned long port, LADSPA_Data* data) {
    for (int c = 0; c < kNumChannels; ++c) {
        if (port == kInputPorts[c]) inputs_[c] = data;
        if (port == kOutputPorts[c]) outputs_[c] = data;
    }
    if (const int param = paramOfPort(port); param >= 0) controls_[param] = data;
}

void Instance::readControls() {
    for (int i = 0; i < vornout::kNumParams; ++i) {
        if (controls_[i] == nullptr) continue;
        LADSPA_Data value;
        __atomic_load(controls_[i], &value, __ATOMIC_RELAXED);
        if (std::isfinite(value)) plugin_->setParameterPlain(i, value);
    }
}

void Instance::activate() {
    plugin_->resume();
    jumpToControls_ = true;
}

void Instance::run(unsigned long numFrames) {
    if (numFrames == 0) return;
    readControls();
    if (jumpToControls_) {
        // Taken by the block cycle as it starts this block: a reset that
        // jumps to the values just read.
        plugin_->resetRequested.store(true, std::memory_order_relaxed);
        jumpToControls_ = false;
    }
    plugin_->processAudio(inputs_, outputs_, numFrames);
}

}  // namespace rux::ladspa
