// The crossfade between the processed signal and the input when the host
// switches the plug-in's bypass: a linear ramp of a few milliseconds, so the
// switch does not click. Settled, it selects one signal untouched.
#pragma once

#include <cmath>
#include <cstdint>

namespace rux {

class BypassFade {
public:
    // Instantiation thread: a fade of `seconds` at this rate, in whole frames.
    void prepare(double sampleRate, double seconds) {
        const double frames = std::floor(sampleRate * seconds + 0.5);
        length_ = frames < 1.0 ? 1 : (frames > kMaxLength ? kMaxLength : static_cast<int32_t>(frames));
        position_ = enabled_ ? length_ : 0;
    }
    // Activation: straight to the state, no fade.
    void jumpTo(bool enabled) {
        enabled_ = enabled;
        position_ = enabled ? length_ : 0;
    }
    // Audio thread, between blocks: fade towards this state from here.
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Only the processed signal, or only the input, from now on.
    bool processedOnly() const { return enabled_ && position_ == length_; }
    bool inputOnly() const { return !enabled_ && position_ == 0; }

    // The processed signal's weight for the next frame, 0 to 1.
    float next() {
        if (enabled_ && position_ < length_) ++position_;
        if (!enabled_ && position_ > 0) --position_;
        return static_cast<float>(position_) / static_cast<float>(length_);
    }

    int32_t length() const { return length_; }

private:
    static constexpr double kMaxLength = 1 << 20;

    int32_t length_ = 1;
    int32_t position_ = 1;
    bool enabled_ = true;
};

}  // namespace rux
