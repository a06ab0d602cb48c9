/*
 * Wraps one LADSPA descriptor from an already loaded library as a Plugin. Construction picks the
 * descriptor, sorts its ports by kind, works out starting values for the control inputs and
 * creates an instance connected to those values. The setters clamp what they are given and store
 * it in portValues_, memory the instance reads directly, so a change needs no call into the
 * plug-in. The bounds depend on the sample rate, so prepare() recomputes values before it replaces
 * the instance. A caller then runs start(), process() for each block, and stop().
 */
#include "pluginhost/LadspaPlugin.h"

#include <dlfcn.h>
#include <locale.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "pluginhost/LoadError.h"

namespace pluginhost {

namespace {

// Far more than any library or plug-in has; a larger count is taken as garbage.
constexpr unsigned long kMaxPlugins = 10000;
constexpr unsigned long kMaxPorts = 10000;

// Stands for a missing bound. Infinity lets std::clamp leave that side alone without a special
// case, and std::isfinite tells real bounds from missing ones.
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// Descriptor strings may be null, and building a std::string from a null pointer is undefined.
std::string orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// The emptiness test is needed because all_of is true for an empty range. The unsigned char
// parameter keeps isdigit defined for bytes above 127.
bool isDecimal(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Builds the list for pick()'s error message, in the form "gain (12), delay (15)".
std::string listed(const std::vector<LadspaPlugin::Entry>& plugins) {
    std::string text;
    for (const LadspaPlugin::Entry& entry : plugins)
        text += (text.empty() ? "" : ", ") + entry.label + " (" + std::to_string(entry.uniqueId) + ")";
    return text;
}

// The result is null when the library has no such symbol.
LADSPA_Descriptor_Function descriptorFunction(void* library) {
    return reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(library, LadspaPlugin::kDescriptorFunction));
}

}  // namespace

// Test a library with this before constructing a LadspaPlugin from it: pick() calls the function
// without checking it for null.
bool LadspaPlugin::exportsDescriptor(void* library) {
    return descriptorFunction(library) != nullptr;
}

LadspaPlugin::LadspaPlugin(std::shared_ptr<void> library, const std::string& path, const std::string& pick)
    : path_(path), library_(std::move(library)) {
    // The order of these steps matters: readPorts() needs the descriptor and puts label_ in its
    // errors, and instantiate() hands out addresses inside the portValues_ that readPorts() sizes.
    descriptor_ = this->pick(pick);
    label_ = orEmpty(descriptor_->Label);
    name_ = orEmpty(descriptor_->Name);
    maker_ = orEmpty(descriptor_->Maker);
    copyright_ = orEmpty(descriptor_->Copyright);
    readPorts();
    instantiate();
}

LadspaPlugin::~LadspaPlugin() {
    // Runs before the members are destroyed, so library_ still keeps the plug-in's code loaded
    // while cleanup is called.
    release();
}

const LADSPA_Descriptor* LadspaPlugin::pick(const std::string& pick) {
    const LADSPA_Descriptor_Function describe = descriptorFunction(library_.get());
    std::vector<const LADSPA_Descriptor*> descriptors;
    // A null descriptor ends the list; the limit stops the loop for a library that never returns
    // one.
    for (unsigned long i = 0; i < kMaxPlugins; ++i) {
        const LADSPA_Descriptor* descriptor = describe(i);
        if (descriptor == nullptr) break;
        descriptors.push_back(descriptor);
        // Grows in step with `descriptors`, so one index serves both in the searches below.
        libraryPlugins_.push_back(
            {orEmpty(descriptor->Label), descriptor->UniqueID, orEmpty(descriptor->Name)});
    }
    if (descriptors.empty()) throw LoadError(path_ + ": " + kDescriptorFunction + " gives no plug-in");
    if (pick.empty()) return descriptors[0];
    // Labels are tried before IDs, so a label made only of digits wins over an equal unique ID.
    // Among duplicates the first match is taken.
    for (size_t i = 0; i < descriptors.size(); ++i)
        if (libraryPlugins_[i].label == pick) return descriptors[i];
    // IDs are compared as text, which avoids overflow on long input but means "007" does not match
    // ID 7.
    if (isDecimal(pick)) {
        for (size_t i = 0; i < descriptors.size(); ++i)
            if (std::to_string(libraryPlugins_[i].uniqueId) == pick) return descriptors[i];
    }
    throw LoadError(path_ + ": holds no LADSPA plug-in with the label or unique ID '" + pick +
                    "'; it holds " + listed(libraryPlugins_));
}

void LadspaPlugin::readPorts() {
    const LADSPA_Descriptor& d = *descriptor_;
    // Only the functions called unconditionally are required here; activate, deactivate and
    // cleanup may be null and are tested where they are called.
    if (d.PortCount > kMaxPorts ||
        (d.PortCount > 0 &&
         (d.PortDescriptors == nullptr || d.PortNames == nullptr || d.PortRangeHints == nullptr)) ||
        d.instantiate == nullptr || d.connect_port == nullptr || d.run == nullptr)
        throw LoadError(path_ + ": the plug-in '" + label_ + "' has a malformed descriptor");
    // One slot per port, audio ports included, so a port number is directly an index. The vector
    // must not be resized later, because the instance holds addresses of its elements.
    portValues_.assign(d.PortCount, 0.0f);
    for (unsigned long port = 0; port < d.PortCount; ++port) {
        const LADSPA_PortDescriptor kind = d.PortDescriptors[port];
        const bool input = LADSPA_IS_PORT_INPUT(kind), output = LADSPA_IS_PORT_OUTPUT(kind);
        const bool audio = LADSPA_IS_PORT_AUDIO(kind), control = LADSPA_IS_PORT_CONTROL(kind);
        // Each equality is true when both flags are set or neither is, so one test rejects both
        // mistakes.
        if (input == output || audio == control)
            throw LoadError(path_ + ": the plug-in '" + label_ + "' has a port (" + std::to_string(port) +
                            ") that is not exactly one of input or output, audio or control");
        if (audio) {
            (input ? audioInputs_ : audioOutputs_).push_back(port);
        } else if (output) {
            controlOutputs_.push_back(port);
        } else {
            const LADSPA_PortRangeHint& hint = d.PortRangeHints[port];
            controls_.push_back({port, orEmpty(d.PortNames[port]), hint.HintDescriptor, hint.LowerBound,
                                 hint.UpperBound, false});
            // Computed at the current sampleRate_, which during construction is kFirstSampleRate.
            portValues_[port] = defaultValue(controls_.back());
        }
    }
}

void LadspaPlugin::release() {
    // Makes the call harmless when there is no instance, as on the first instantiate().
    if (instance_ == nullptr) return;
    // Some plug-ins (swh's Butterworth filters) free in cleanup what activate
    // made, as hosts that activate every instance they make let them: an
    // instance never run is activated once too.
    if (!activated_) start();
    // Also undoes the start() just above, so an instance never run goes through activate,
    // deactivate and cleanup in that order.
    if (active_) stop();
    if (descriptor_->cleanup != nullptr) descriptor_->cleanup(instance_);
    instance_ = nullptr;
}

void LadspaPlugin::instantiate() {
    // Must come before activated_ is reset, since release() reads the flag for the old instance.
    release();
    activated_ = false;
    instance_ = descriptor_->instantiate(descriptor_, static_cast<unsigned long>(std::lround(sampleRate_)));
    if (instance_ == nullptr)
        throw LoadError(path_ + ": the plug-in '" + label_ + "' failed to instantiate at " +
                        std::to_string(std::lround(sampleRate_)) + " Hz");
    // Audio ports are connected before each block, to that block's buffers.
    for (const Control& c : controls_) descriptor_->connect_port(instance_, c.port, &portValues_[c.port]);
    // Control outputs need memory too, as the plug-in may write to them during run.
    for (unsigned long port : controlOutputs_) descriptor_->connect_port(instance_, port, &portValues_[port]);
}

std::vector<std::string> LadspaPlugin::controlOutputNames() const {
    std::vector<std::string> names;
    for (unsigned long port : controlOutputs_) names.push_back(orEmpty(descriptor_->PortNames[port]));
    return names;
}

LadspaPlugin::Bounds LadspaPlugin::bounds(const Control& c) const {
    // Bounds with the sample rate hint are fractions of the rate: an upper bound of 0.5 at 48000
    // Hz becomes 24000.
    const float scale = LADSPA_IS_HINT_SAMPLE_RATE(c.hints) ? static_cast<float>(sampleRate_) : 1.0f;
    const float low = LADSPA_IS_HINT_BOUNDED_BELOW(c.hints) ? c.lowerBound * scale : -kUnbounded;
    const float high = LADSPA_IS_HINT_BOUNDED_ABOVE(c.hints) ? c.upperBound * scale : kUnbounded;
    // Keeps low <= high, which std::clamp requires. Bounds given as 10 and 5 become 10 and 10.
    return {low, std::max(low, high)};
}

// Replaces infinite ends with finite ones so that values can be mapped linearly. With a lower
// bound of 20 and no upper one, the span is 20 to 21.
LadspaPlugin::Bounds LadspaPlugin::normalizedSpan(const Control& c) const {
    const Bounds b = bounds(c);
    if (std::isfinite(b.low) && std::isfinite(b.high)) return b;
    if (std::isfinite(b.low)) return {b.low, b.low + 1.0f};
    if (std::isfinite(b.high)) return {b.high - 1.0f, b.high};
    return {0.0f, 1.0f};
}

float LadspaPlugin::defaultValue(const Control& c) const {
    const Bounds b = bounds(c);
    const bool below = std::isfinite(b.low), above = std::isfinite(b.high);
    // Logarithms of bounds at or below 0 have no value: such ports mix linearly.
    const bool logarithmic = LADSPA_IS_HINT_LOGARITHMIC(c.hints) && b.low > 0.0f && b.high > 0.0f;
    // The point `toHigh` of the way from the lower bound to the upper, as ladspa.h has it.
    const auto between = [&](double toHigh) {
        const double toLow = 1.0 - toHigh;
        // From 20 to 20000 at 0.5, the logarithmic mix gives about 632 and the linear one 10010.
        return static_cast<float>(logarithmic ? std::exp(std::log(b.low) * toLow + std::log(b.high) * toHigh)
                                              : b.low * toLow + b.high * toHigh);
    };
    // Without a default, or one that needs a bound the port lacks: 0, brought within the bounds.
    float value = 0.0f;
    switch (c.hints & LADSPA_HINT_DEFAULT_MASK) {
        case LADSPA_HINT_DEFAULT_MINIMUM:
            if (below) value = b.low;
            break;
        case LADSPA_HINT_DEFAULT_LOW:
            if (below && above) value = between(0.25);
            break;
        case LADSPA_HINT_DEFAULT_MIDDLE:
            if (below && above) value = between(0.5);
            break;
        case LADSPA_HINT_DEFAULT_HIGH:
            if (below && above) value = between(0.75);
            break;
        case LADSPA_HINT_DEFAULT_MAXIMUM:
            if (above) value = b.high;
            break;
        case LADSPA_HINT_DEFAULT_1:
            value = 1.0f;
            break;
        case LADSPA_HINT_DEFAULT_100:
            value = 100.0f;
            break;
        case LADSPA_HINT_DEFAULT_440:
            value = 440.0f;
            break;
        default:  // LADSPA_HINT_DEFAULT_0, or none
            break;
    }
    // Fixed defaults can lie outside the port's bounds: 440 on a port from 0 to 100 becomes 100.
    return limited(c, value);
}

float LadspaPlugin::limited(const Control& c, float value) const {
    // Toggles are settled before the bounds are looked at, so anything above 0, such as 0.3,
    // becomes 1.
    if (LADSPA_IS_HINT_TOGGLED(c.hints)) return value > 0.0f ? 1.0f : 0.0f;
    const Bounds b = bounds(c);
    value = std::clamp(value, b.low, b.high);
    return LADSPA_IS_HINT_INTEGER(c.hints) ? std::round(value) : value;
}

std::string LadspaPlugin::shown(const Control& c, float value) const {
    if (LADSPA_IS_HINT_TOGGLED(c.hints)) return value > 0.0f ? "on" : "off";
    char number[32];
    std::snprintf(number, sizeof number,
                  LADSPA_IS_HINT_INTEGER(c.hints) && std::isfinite(value) ? "%.0f" : "%g", value);
    return number;
}

std::string LadspaPlugin::parameterDisplay(int index) const {
    const Control& c = controls_[index];
    return shown(c, portValues_[c.port]);
}

float LadspaPlugin::normalizedValue(int index) const {
    const Control& c = controls_[index];
    const Bounds span = normalizedSpan(c);
    // An empty span gives 0 instead of a division by zero. The result can lie outside 0 to 1, for
    // instance when a value of 5 is held by a port without bounds.
    return span.high > span.low ? (portValues_[c.port] - span.low) / (span.high - span.low) : 0.0f;
}

void LadspaPlugin::setNormalizedValue(int index, float value) {
    const Bounds span = normalizedSpan(controls_[index]);
    // The mapping is linear even for ports with the logarithmic hint: 0.5 on 20 to 20000 sets
    // 10010.
    setValue(index, span.low + value * (span.high - span.low));
}

bool LadspaPlugin::setValueText(int index, const std::string& text) {
    // A toggle also accepts a number, since text that matches neither word falls through to the
    // parsing below.
    if (LADSPA_IS_HINT_TOGGLED(controls_[index].hints)) {
        for (const bool on : {false, true}) {
            if (strcasecmp(text.c_str(), on ? "on" : "off") == 0) {
                setValue(index, on ? 1.0f : 0.0f);
                return true;
            }
        }
    }
    // Read in the C locale whatever locale a plug-in may have set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    // Rejects text that does not start with a number, as well as "inf", "nan" and values too large
    // for a double.
    if (end == text.c_str() || !std::isfinite(value)) return false;
    while (*end == ' ') ++end;
    // Only spaces may follow the number, so "1,5" and "3 dB" are refused and the control stays
    // unchanged.
    if (*end != '\0') return false;
    setValue(index, static_cast<float>(value));
    return true;
}

void LadspaPlugin::setValue(int index, float value) {
    Control& c = controls_[index];
    // Tells prepare() to carry this value over to a new rate instead of going back to the default.
    c.setByHost = true;
    portValues_[c.port] = limited(c, value);
}

std::vector<ParameterRange> LadspaPlugin::ranges() const {
    std::vector<ParameterRange> ranges;
    for (const Control& c : controls_) {
        // Uses 0 and 1 as the ends, giving "off" and "on" whatever bounds the port has.
        if (LADSPA_IS_HINT_TOGGLED(c.hints)) {
            ranges.push_back({shown(c, 0.0f), shown(c, 1.0f)});
            continue;
        }
        const Bounds b = bounds(c);
        ranges.push_back({shown(c, b.low), shown(c, b.high)});
    }
    return ranges;
}

void LadspaPlugin::prepare(double sampleRate, int32_t) {
    // At an unchanged rate the instance is kept, along with its internal state and whether it is
    // active.
    if (sampleRate == sampleRate_) return;
    // Set before the loop because limited() and defaultValue() scale bounds by it. A host's 24000
    // on a port bounded by 0.5 times the rate becomes 22050 at 44100 Hz.
    sampleRate_ = sampleRate;
    for (const Control& c : controls_)
        portValues_[c.port] = c.setByHost ? limited(c, portValues_[c.port]) : defaultValue(c);
    // The new instance is not active, even if the old one was, so start() has to be called again
    // before processing.
    instantiate();
}

void LadspaPlugin::start() {
    if (descriptor_->activate != nullptr) descriptor_->activate(instance_);
    // stop() clears only active_; activated_ stays set so that release() knows this instance has
    // been activated before.
    active_ = activated_ = true;
}

void LadspaPlugin::stop() {
    if (descriptor_->deactivate != nullptr) descriptor_->deactivate(instance_);
    active_ = false;
}

// `in` and `out` must hold numInputs() and numOutputs() pointers, in the port order readPorts()
// found. Control ports keep the connections made in instantiate().
void LadspaPlugin::process(float* const* in, float* const* out, int32_t frames, int64_t) {
    for (size_t c = 0; c < audioInputs_.size(); ++c)
        descriptor_->connect_port(instance_, audioInputs_[c], in[c]);
    for (size_t c = 0; c < audioOutputs_.size(); ++c)
        descriptor_->connect_port(instance_, audioOutputs_[c], out[c]);
    // `frames` must not be negative, as the cast to an unsigned type would turn it into a huge
    // count.
    descriptor_->run(instance_, static_cast<unsigned long>(frames));
}

}  // namespace pluginhost
