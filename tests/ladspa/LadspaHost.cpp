/*
 * Runs the built LADSPA library and the VST 2 build over the same stereo input so that tests can
 * compare their outputs. The descriptor at index 0 supplies the routines that Instance calls, and
 * hostDefault turns its port hints into the starting control values. The caller of render
 * activates the instance first, while renderVst2 creates, resumes and suspends its own plug-in.
 * Both cut the input into the same blocks and apply a move at the same block start, which keeps
 * the two results comparable frame by frame.
 */
#include "LadspaHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include "vsthost/Library.h"

namespace ladspatest {

namespace {

// The plug-in's text for a plain value, read back exactly.
std::string text(float value) {
    char buffer[32];
    // Nine significant digits are enough to tell any two floats apart: 0.1f becomes 0.100000001,
    // which parses back to the same float.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

const vsthost::Library& vst2Library() {
    static const vsthost::Library library(VORNOUT_PLUGIN);
    return library;
}

// The outputs before a render: the input itself in place, else buffers
// holding something else.
Stereo startingOutputs(const Stereo& in, bool inPlace) {
    // The copy also gives the outputs the input's length. With separate buffers, the 7.0 fill
    // makes frames left unwritten, or output added instead of replaced, show up in a comparison.
    Stereo out = in;
    if (!inPlace) {
        std::fill(out.left.begin(), out.left.end(), 7.0f);
        std::fill(out.right.begin(), out.right.end(), 7.0f);
    }
    return out;
}

}  // namespace

Values defaults() {
    Values values{};
    for (int i = 0; i < vornout::kNumParams; ++i) values[i] = vornout::kParamTable[i].defaultValue;
    return values;
}

LADSPA_Descriptor_Function entry() {
    // If the lambda throws, the static stays uninitialised and the next call tries again. The
    // library is not closed after loading, so the descriptor and its function pointers stay valid.
    static const LADSPA_Descriptor_Function loaded = [] {
        void* library = dlopen(VORNOUT_LADSPA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) throw std::runtime_error(dlerror());
        const auto function =
            reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(library, "ladspa_descriptor"));
        if (function == nullptr) throw std::runtime_error("no ladspa_descriptor");
        return function;
    }();
    return loaded;
}

const LADSPA_Descriptor& descriptor() {
    static const LADSPA_Descriptor* const first = entry()(0);
    // The static remembers a null too, so the check stands outside its initializer and later calls
    // throw again.
    if (first == nullptr) throw std::runtime_error("no descriptor at index 0");
    return *first;
}

float hostDefault(const LADSPA_PortRangeHint& hint, unsigned long sampleRate) {
    const LADSPA_PortRangeHintDescriptor d = hint.HintDescriptor;
    const double scale = LADSPA_IS_HINT_SAMPLE_RATE(d) ? static_cast<double>(sampleRate) : 1.0;
    const double lower = hint.LowerBound * scale, upper = hint.UpperBound * scale;
    const bool bounded = LADSPA_IS_HINT_BOUNDED_BELOW(d) && LADSPA_IS_HINT_BOUNDED_ABOVE(d);
    // `upperWeight` of the way from the lower bound to the upper.
    const auto between = [&](double upperWeight) {
        // The logarithmic scale needs bounds above zero. From 20 to 20000 the middle is about 632,
        // against 10010 on the linear scale.
        if (LADSPA_IS_HINT_LOGARITHMIC(d))
            return std::exp(std::log(lower) * (1.0 - upperWeight) + std::log(upper) * upperWeight);
        return lower * (1.0 - upperWeight) + upper * upperWeight;
    };
    // NaN remains when the port has no default hint or lacks the bounds that hint needs. It equals
    // nothing, so an equality check against the table fails.
    double value = std::numeric_limits<double>::quiet_NaN();
    // The default hints are values of one masked field, so at most one of these tests matches.
    // Bounds 0 to 8 with the low hint give 0 * 0.75 + 8 * 0.25 = 2.
    if (LADSPA_IS_HINT_DEFAULT_MINIMUM(d) && LADSPA_IS_HINT_BOUNDED_BELOW(d)) value = lower;
    if (LADSPA_IS_HINT_DEFAULT_LOW(d) && bounded) value = between(0.25);
    if (LADSPA_IS_HINT_DEFAULT_MIDDLE(d) && bounded) value = between(0.5);
    if (LADSPA_IS_HINT_DEFAULT_HIGH(d) && bounded) value = between(0.75);
    if (LADSPA_IS_HINT_DEFAULT_MAXIMUM(d) && LADSPA_IS_HINT_BOUNDED_ABOVE(d)) value = upper;
    if (LADSPA_IS_HINT_DEFAULT_0(d)) value = 0.0;
    if (LADSPA_IS_HINT_DEFAULT_1(d)) value = 1.0;
    if (LADSPA_IS_HINT_DEFAULT_100(d)) value = 100.0;
    if (LADSPA_IS_HINT_DEFAULT_440(d)) value = 440.0;
    if (LADSPA_IS_HINT_INTEGER(d)) value = std::round(value);
    return static_cast<float>(value);
}

// The library keeps pointers into controls_, so the object must stay at one address. After a
// failed instantiate the values are still filled in, but no port is connected.
Instance::Instance(unsigned long sampleRate) : handle_(descriptor().instantiate(&descriptor(), sampleRate)) {
    for (int i = 0; i < vornout::kNumParams; ++i) {
        const unsigned long port = kFirstControl + static_cast<unsigned long>(i);
        controls_[i] = hostDefault(descriptor().PortRangeHints[port], sampleRate);
        if (valid()) connect(port, &controls_[i]);
    }
}

Instance::~Instance() {
    if (!valid()) return;
    if (active_) deactivate();
    descriptor().cleanup(handle_);
}

void Instance::set(const Values& values) {
    // Overwrites the array the ports already point to, so the next run sees the values without
    // reconnecting.
    std::copy(values.begin(), values.end(), controls_);
}

void Instance::connect(unsigned long port, LADSPA_Data* data) const {
    descriptor().connect_port(handle_, port, data);
}

void Instance::connectAudio(float* inLeft, float* inRight, float* outLeft, float* outRight) const {
    connect(kInLeft, inLeft);
    connect(kInRight, inRight);
    connect(kOutLeft, outLeft);
    connect(kOutRight, outRight);
}

void Instance::activate() {
    descriptor().activate(handle_);
    active_ = true;
}

void Instance::deactivate() {
    descriptor().deactivate(handle_);
    active_ = false;
}

void Instance::run(unsigned long frames) const {
    descriptor().run(handle_, frames);
}

Stereo render(Instance& instance, const Stereo& in, size_t blockSize, bool inPlace, const Move& move,
              const std::function<void(size_t)>& beforeBlock) {
    Stereo out = startingOutputs(in, inPlace);
    // The ports take non-const pointers, so separate buffers read from a copy of the const input.
    Stereo source = in;
    const size_t total = in.left.size();
    bool moved = false;
    // blockSize must be above zero or the loop would not advance. With 1000 frames in blocks of
    // 256, the last block starts at 768 and has 232 frames.
    for (size_t first = 0; first < total; first += blockSize) {
        const size_t frames = std::min(blockSize, total - first);
        Stereo& from = inPlace ? out : source;
        instance.connectAudio(from.left.data() + first, from.right.data() + first, out.left.data() + first,
                              out.right.data() + first);
        // A move at frame 300 with blocks of 256 takes effect at 512. The flag keeps later blocks
        // from overwriting what beforeBlock writes to the controls.
        if (!moved && first >= move.at) {
            instance.set(move.values);
            moved = true;
        }
        if (beforeBlock) beforeBlock(first);
        instance.run(frames);
    }
    return out;
}

Stereo renderVst2(const Stereo& in, float sampleRate, size_t blockSize, bool inPlace, const Values& start,
                  const Move& move) {
    vsthost::Instance plugin = vst2Library().instantiate();
    plugin.setSampleRate(sampleRate);
    plugin.setBlockSize(static_cast<int32_t>(blockSize));
    const auto setAll = [&](const Values& values) {
        for (int i = 0; i < vornout::kNumParams; ++i)
            EXPECT_TRUE(plugin.setParameterText(i, text(values[i]))) << vornout::kParamTable[i].name;
    };
    setAll(start);
    plugin.resume();
    Stereo out = startingOutputs(in, inPlace);
    Stereo source = in;
    const size_t total = in.left.size();
    bool moved = false;
    for (size_t first = 0; first < total; first += blockSize) {
        const size_t frames = std::min(blockSize, total - first);
        if (!moved && first >= move.at) {
            setAll(move.values);
            moved = true;
        }
        Stereo& from = inPlace ? out : source;
        float* inputs[2] = {from.left.data() + first, from.right.data() + first};
        float* outputs[2] = {out.left.data() + first, out.right.data() + first};
        plugin.process(inputs, outputs, static_cast<int32_t>(frames));
    }
    plugin.suspend();
    return out;
}

}  // namespace ladspatest
