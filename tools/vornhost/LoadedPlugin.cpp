/*
 * Opens a plug-in of any supported format and lets the commands find its parameters and programs
 * by name or index, set values from text and check that it suits the job. A setting passes from
 * findParameter through the number and unit checks to the plug-in, and is then compared with the
 * range the plug-in shows. What the user typed wrongly becomes a usage error, what the plug-in
 * cannot do a PluginRefused error. The messages carry label_, the quoted name fixed at
 * construction.
 */
#include "LoadedPlugin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "FileChecks.h"
#include "StateFile.h"
#include "ToolError.h"
#include "pluginhost/ClapPlugin.h"
#include "pluginhost/LadspaPlugin.h"
#include "pluginhost/LoadError.h"
#include "pluginhost/OpenPlugin.h"
#include "pluginhost/Vst3Plugin.h"

namespace vornhost {

namespace {

std::unique_ptr<pluginhost::Plugin> load(const std::string& path) {
    std::error_code error;
    // Only a plain file path is tested for readability. A path that picks one plug-in of a
    // library, a URI and a bundle directory go straight to openPlugin. The error_code overload
    // makes a failed lookup count as "not a directory", so a missing path ends in
    // requireReadableFile's message.
    if (pluginhost::pickedPlugin(path).pick.empty() && !pluginhost::isPluginUri(path) &&
        !std::filesystem::is_directory(path, error))
        requireReadableFile(path, "plug-in");
    // Translates the host library's error into a ToolError, which gives it the exit status for a
    // plug-in that cannot be loaded.
    try {
        return pluginhost::openPlugin(path);
    } catch (const pluginhost::LoadError& failure) {
        throw ToolError(ExitCode::PluginLoad, failure.what());
    }
}

// Digits alone, at most nine of them, so that the number fits an int32_t. "-1" and longer digit
// strings are treated as names. The lambda takes unsigned char because isdigit is undefined for
// negative char values, as in UTF-8 names.
bool isIndex(const std::string& key) {
    return !key.empty() && key.size() < 10 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Joins the names with commas but stops after twelve to keep the message short: fifteen names give
// the first twelve and "... (15 in all)".
std::string listed(const std::vector<std::string>& names) {
    constexpr size_t kMaxListed = 12;
    std::string text;
    for (size_t i = 0; i < names.size() && i < kMaxListed; ++i) text += (i ? ", " : "") + names[i];
    if (names.size() > kMaxListed) text += ", ... (" + std::to_string(names.size()) + " in all)";
    return text;
}

// A name without the unit that formats with no unit field put after it in
// brackets ("Vorn (%)" -> "Vorn"); the name itself when it has none.
std::string withoutUnit(const std::string& name) {
    const size_t open = name.rfind(" (");
    // Works from the last " (", so "Gain (L) (dB)" loses just "(dB)". A name that is nothing but a
    // bracket is kept, as it would otherwise become empty.
    return open != std::string::npos && open > 0 && name.back() == ')' ? name.substr(0, open) : name;
}

// The index of `key` among `names`, as findParameter and findProgram describe.
int32_t find(const std::string& key, const std::vector<std::string>& names, const std::string& what,
             const std::string& plugin) {
    // Also keeps size() - 1 in the message below from wrapping around.
    if (names.empty()) throw ToolError(ExitCode::PluginRefused, plugin + " has no " + what + "s");
    // Digits are taken as an index before any name is compared, so a parameter named "2" can be
    // reached by its index alone.
    if (isIndex(key)) {
        const long index = std::strtol(key.c_str(), nullptr, 10);
        if (index >= static_cast<long>(names.size())) {
            throw ToolError(ExitCode::PluginRefused, plugin + " has no " + what + " " + key + "; its " +
                                                         what + "s are numbered 0 to " +
                                                         std::to_string(names.size() - 1));
        }
        return static_cast<int32_t>(index);
    }
    enum Match { kExact, kIgnoringCase, kWithoutUnit };
    // Tries the strictest comparison first and moves to the next one only when nothing matched.
    // With "Mix" and "mix" present, "mix" finds the second exactly, whereas "MIX" matches both in
    // the second pass and is refused as ambiguous.
    for (const Match match : {kExact, kIgnoringCase, kWithoutUnit}) {
        std::vector<int32_t> matches;
        for (size_t i = 0; i < names.size(); ++i) {
            const bool matched = match == kExact          ? names[i] == key
                                 : match == kIgnoringCase ? equalIgnoringCase(names[i], key)
                                                          : equalIgnoringCase(withoutUnit(names[i]), key);
            if (matched) matches.push_back(static_cast<int32_t>(i));
        }
        if (matches.size() == 1) return matches[0];
        if (matches.size() > 1) {
            throw ToolError(ExitCode::PluginRefused, plugin + " has several " + what + "s called '" + key +
                                                         "' (" + std::to_string(matches[0]) + " and " +
                                                         std::to_string(matches[1]) + "); give the index");
        }
    }
    throw ToolError(ExitCode::PluginRefused,
                    plugin + " has no " + what + " called '" + key + "'; it has " + listed(names));
}

// The number a range's end shows, or `open` when it shows none ("Off"): the
// range is then open on that side.
double endValue(const std::string& end, double open) {
    const std::optional<TypedNumber> number = readTypedNumber(end);
    // NaN counts as no number, because it could not bound a range.
    return number && !std::isnan(number->value) ? number->value : open;
}

}  // namespace

// Strips spaces and tabs at both ends; text made of nothing else becomes empty. The early return
// is needed because substr would throw on npos as a start.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string LoadedPlugin::valueText(int32_t index) const {
    const std::string display = trimmed(plugin_->parameterDisplay(index));
    const std::string label = trimmed(plugin_->parameterUnit(index));
    return label.empty() ? display : display + " " + label;
}

LoadedPlugin::LoadedPlugin(const std::string& path) : plugin_(load(path)) {
    label_ = plugin_->name();
    // Falls back to the last component of the path when the plug-in gives no name. Without a
    // slash, npos + 1 wraps to 0 and the whole path is used.
    if (label_.empty()) label_ = path.substr(path.find_last_of('/') + 1);
    label_ = "'" + label_ + "'";
}

// Collects the names in index order on each call, so a position in the list is the parameter's
// index. Throws when nothing matches or the key is ambiguous; it does not return a "not found"
// value.
int32_t LoadedPlugin::findParameter(const std::string& key) const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < plugin_->numParameters(); ++i) names.push_back(plugin_->parameterName(i));
    return find(key, names, "parameter", label_);
}

int32_t LoadedPlugin::findProgram(const std::string& key) const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < plugin_->numPrograms(); ++i) names.push_back(plugin_->programName(i));
    return find(key, names, "program", label_);
}

// Fills the one ID field that fits the format: a string for CLAP, a class ID for VST 3, a number
// for VST 2. Any other format must be kept out by the caller, since the last branch uses vst2()
// without testing it for null.
PluginIdentity LoadedPlugin::identity() const {
    if (const auto* clap = dynamic_cast<const pluginhost::ClapPlugin*>(plugin_.get()))
        return {0, stateFileName(clap->name()), clap->id(), ""};
    if (const auto* vst3 = dynamic_cast<const pluginhost::Vst3Plugin*>(plugin_.get()))
        return {0, stateFileName(vst3->name()), "", vst3->classId()};
    const vsthost::Instance& instance = vst2()->instance();
    return {instance.effect().uniqueID, stateFileName(instance.effectName()), "", ""};
}

// Sets one parameter and returns its index with a warning, empty when there is nothing to say. A
// refused value throws, while one beyond the shown range is set all the same and reported.
AppliedSetting LoadedPlugin::apply(const ParamSetting& setting) {
    const int32_t index = findParameter(setting.key);
    const std::string name = plugin_->parameterName(index);
    if (setting.normalized) {
        // strtof reports no error here; for --param-norm, parseParamSetting has already made sure
        // that the text is a number from 0 to 1.
        plugin_->setNormalizedValue(index, std::strtof(setting.value.c_str(), nullptr));
        return {index, ""};
    }
    const std::optional<TypedNumber> number = readTypedNumber(setting.value);
    // Checked before the plug-in sees the value, so a wrong unit leaves the parameter as it was.
    // Text without a number, such as "Off", skips this and goes to the plug-in as typed.
    if (number) requireValueOnly(*number, setting.value, name, index);
    if (!plugin_->setValueText(index, number ? number->text : setting.value)) {
        std::string hint;
        if (!setting.normalizedOption.empty())
            hint = " (some plug-ins take no values as text: " + setting.normalizedOption +
                   " sets a value from 0 to 1)";
        throw ToolError(ExitCode::PluginRefused, label_ + " rejected the value '" + setting.value +
                                                     "' for parameter '" + name + "'" + hint);
    }
    if (!number) return {index, ""};
    const ParameterRange range = ranges()[index];
    const double atZero = endValue(range.atZero, -HUGE_VAL), atOne = endValue(range.atOne, HUGE_VAL);
    // The ends may run downwards, hence fmin and fmax. With "0" to "100", 120 brings a warning
    // that quotes what the plug-in now shows; with "Off" to "10" the lower side is open and only
    // values above 10 do.
    if (number->value >= std::fmin(atZero, atOne) && number->value <= std::fmax(atZero, atOne))
        return {index, ""};
    return {index, name + " = " + setting.value + " lies beyond its range, " + range.atZero + " to " +
                       range.atOne + "; " + label_ + " set it to " + valueText(index)};
}

void LoadedPlugin::requireValueOnly(const TypedNumber& number, const std::string& typed,
                                    const std::string& name, int32_t index) const {
    if (!std::isfinite(number.value))
        throw usageError("the value '" + typed + "' for parameter '" + name + "' is not a finite number");
    if (number.unit.empty()) return;
    const std::string label = trimmed(plugin_->parameterUnit(index));
    const std::optional<TypedNumber> shown = readTypedNumber(plugin_->parameterDisplay(index));
    // The unit may match either the plug-in's unit field or the text after the number in its
    // current display, since some plug-ins leave the field empty and write "80 %" as the display.
    // Case is ignored.
    if (equalIgnoringCase(number.unit, label) || (shown && equalIgnoringCase(number.unit, shown->unit)))
        return;
    const std::string unit = label.empty() && shown ? shown->unit : label;
    throw usageError("the value '" + typed + "' for parameter '" + name + "' has '" + number.unit +
                     "' after the number; give a number" +
                     (unit.empty() ? "" : ", with its unit '" + unit + "' if you like"));
}

void LoadedPlugin::requireChannels(int channels, const std::string& source) const {
    if (plugin_->numInputs() < 1 || plugin_->numOutputs() < 1) {
        throw ToolError(ExitCode::PluginRefused,
                        label_ + " has " + std::to_string(plugin_->numInputs()) + " audio inputs and " +
                            std::to_string(plugin_->numOutputs()) + " outputs; it cannot process " + source);
    }
    // A mono source is accepted for any number of inputs; otherwise the counts must agree, so a
    // six-channel file is refused by a stereo plug-in.
    if (channels != 1 && channels != plugin_->numInputs()) {
        throw ToolError(ExitCode::PluginRefused,
                        source + " has " + std::to_string(channels) + " channels, but " + label_ + " takes " +
                            std::to_string(plugin_->numInputs()) + " (or a mono file)");
    }
}

// Passes only when the plug-in has state to save or restore; `option` names the option that asked
// for it. The order of the tests picks the message: LADSPA first, then other formats without
// state. What reaches the last test without state is therefore a VST 2 plug-in that offers no
// chunk.
void LoadedPlugin::requireChunks(const std::string& option) const {
    if (dynamic_cast<const pluginhost::LadspaPlugin*>(plugin_.get()) != nullptr)
        throw ToolError(ExitCode::PluginRefused, label_ + " (LADSPA): LADSPA plug-ins keep no state, so " +
                                                     option + " cannot be used");
    if (!plugin_->hasState() && vst2() == nullptr) {
        throw ToolError(ExitCode::PluginRefused,
                        label_ + " (" + plugin_->format() +
                            ") keeps no state vornhost can save to a file (it can a VST 2 "
                            "chunk or a CLAP or VST 3 state), so " +
                            option + " cannot be used");
    }
    if (!plugin_->hasState()) {
        throw ToolError(ExitCode::PluginRefused,
                        label_ + " does not keep its state as a chunk, so " + option + " cannot be used");
    }
}

}  // namespace vornhost
