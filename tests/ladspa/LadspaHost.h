// The built LADSPA library (VORNOUT_LADSPA_PLUGIN) as a LADSPA host drives
// it: dlopen, ladspa_descriptor(0), an instance with every port connected
// before it runs, control values written between blocks without clamp or
// check; and, as the reference it must match, the VST 2 library
// (VORNOUT_PLUGIN) driven the same way through vsthost.
#pragma once

#include <ladspa.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "BindingHarness.h"
#include "effect/Definition.h"

namespace ladspatest {

using bindingtest::Stereo;
using bindingtest::testSignal;

// The port layout hosts rely on: stereo in, stereo out, then the effect's
// parameters in the table's order.
constexpr unsigned long kInLeft = 0, kInRight = 1, kOutLeft = 2, kOutRight = 3;
constexpr unsigned long kFirstControl = 4;
constexpr unsigned long kNumPorts = kFirstControl + vornout::kNumParams;

// Plain values by parameter index.
using Values = std::array<float, vornout::kNumParams>;
Values defaults();

// The library's entry, loaded once per test binary and kept, and the
// descriptor it gives at index 0.
LADSPA_Descriptor_Function entry();
const LADSPA_Descriptor& descriptor();

// The default a host computes from a port's hints, as ladspa.h says: from
// the bounds (times the rate under LADSPA_HINT_SAMPLE_RATE), on a linear or
// logarithmic scale, rounded under LADSPA_HINT_INTEGER.
float hostDefault(const LADSPA_PortRangeHint& hint, unsigned long sampleRate);

// One instance, its controls connected to values held here (at the hosts'
// defaults to start with), its audio to null until connectAudio; cleaned up
// at the end, deactivated first when active.
class Instance {
public:
    explicit Instance(unsigned long sampleRate);
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance();

    bool valid() const { return handle_ != nullptr; }
    float& control(int param) { return controls_[param]; }
    void set(const Values& values);
    void connect(unsigned long port, LADSPA_Data* data) const;
    void connectAudio(float* inLeft, float* inRight, float* outLeft, float* outRight) const;
    void activate();
    void deactivate();
    void run(unsigned long frames) const;

private:
    LADSPA_Handle handle_;
    LADSPA_Data controls_[vornout::kNumParams];
    bool active_ = false;
};

// A move of every parameter to `values` before the block that starts at or
// after frame `at`.
struct Move {
    size_t at;
    Values values;
};
constexpr Move kNoMove = {SIZE_MAX, {}};

// `in` through the active instance in blocks of `blockSize` frames, in place
// or into separate buffers (which start out holding something else), every
// port connected anew before each block; `move` written to the controls on
// its way; beforeBlock(first frame) runs last before each block.
Stereo render(Instance& instance, const Stereo& in, size_t blockSize, bool inPlace, const Move& move,
              const std::function<void(size_t)>& beforeBlock = {});

// The same through a fresh VST 2 instance at `sampleRate` with `start` set
// before it is switched on.
Stereo renderVst2(const Stereo& in, float sampleRate, size_t blockSize, bool inPlace, const Values& start,
                  const Move& move);

}  // namespace ladspatest
