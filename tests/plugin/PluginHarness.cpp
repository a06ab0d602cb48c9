/*
 * Hands out instances of one shared library, makes a signal and runs blocks through them, and
 * inspects host buffers for stray writes.
 */
#include "PluginHarness.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plugintest {

const vsthost::Library& plugin() {
    // Built on the first call and kept until the program exits, so later calls skip the load.
    static const vsthost::Library library(VORNOUT_PLUGIN);
    return library;
}

vsthost::Instance open(vsthost::HostCallbackLog log) {
    return plugin().instantiate(std::move(log));
}

bool GuardedBuffer::guardsIntact() const {
    auto isFill = [](unsigned char b) { return b == kFill; };
    // With a size of 8 the vector holds 72 bytes, and bytes 0 to 31 and 40 to 71 are checked.
    return std::all_of(bytes_.begin(), bytes_.begin() + kGuard, isFill) &&
           std::all_of(bytes_.end() - kGuard, bytes_.end(), isFill);
}

bool GuardedBuffer::untouched() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](unsigned char b) { return b == kFill; });
}

std::string GuardedBuffer::text() const {
    const auto* begin = reinterpret_cast<const char*>(bytes_.data() + kGuard);
    // Searching only size_ bytes keeps text without a NUL from being read on into the guard.
    const void* nul = std::memchr(begin, 0, size_);
    if (nul == nullptr) return "<no NUL>";
    return std::string(begin, static_cast<const char*>(nul));
}

Stereo testSignal(int32_t frames, int32_t offset) {
    constexpr double kRate = 44100.0;
    constexpr double kTwoPi = 6.283185307179586;
    Stereo s(frames);
    for (int32_t i = 0; i < frames; ++i) {
        // Time counts from the absolute frame, so testSignal(64, 64) continues where
        // testSignal(64) stops.
        const double t = (i + offset) / kRate;
        s.left[i] =
            static_cast<float>(0.6 * std::sin(kTwoPi * 220.0 * t) + 0.3 * std::sin(kTwoPi * 3100.0 * t));
        s.right[i] =
            static_cast<float>(0.5 * std::sin(kTwoPi * 90.0 * t) + 0.4 * std::sin(kTwoPi * 1700.0 * t));
    }
    return s;
}

Stereo processed(const vsthost::Instance& instance, Stereo& input) {
    Stereo output(input.frames());
    instance.process(input.channels(), output.channels(), input.frames());
    return output;
}

}  // namespace plugintest
