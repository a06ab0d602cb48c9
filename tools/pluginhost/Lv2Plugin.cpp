/*
 * Hosts one LV2 plug-in through lilv, found by its URI or by its bundle directory. The constructor
 * reads ports and presets from the plug-in's data and then creates an instance. Control values
 * live in portValues_, memory that the plug-in reads and writes directly: the setters and presets
 * write there, and the next run sees it without any event queue. prepare() replaces the instance,
 * so it belongs before start(); process() then connects the audio, resets the atom buffers and
 * runs a block. The lilv world owns the plug-in's description and is freed last.
 */
#include "pluginhost/Lv2Plugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pluginhost/LoadError.h"
#include "pluginhost/OpenPlugin.h"

namespace pluginhost {

namespace {

// Room for the events a plug-in sends back in one block.
constexpr size_t kAtomBufferBytes = 64 * 1024;

// A node's text, "" for none; lilv owns `node`.
std::string text(const LilvNode* node) {
    if (node == nullptr) return "";
    const char* value = lilv_node_as_string(node);
    return value != nullptr ? value : "";
}

// A node's text, freeing the node.
std::string taken(LilvNode* node) {
    // The copy has to come first, because the string belongs to the node.
    const std::string value = text(node);
    lilv_node_free(node);
    return value;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first, as std::equal reads as many characters from `b` as `a` has.
    // The lambda takes unsigned char because tolower is undefined for negative values.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The symbols of the LV2 units vocabulary, for systems where lilv does not
// find its bundle (a multiarch lilv looks in its own architecture's directory).
const std::pair<const char*, const char*> kStandardUnits[] = {
    {"bar", "bars"},
    {"beat", "beats"},
    {"bpm", "BPM"},
    {"cent", "ct"},
    {"cm", "cm"},
    {"db", "dB"},
    {"degree", "deg"},
    {"frame", "frames"},
    {"hz", "Hz"},
    {"inch", "in"},
    {"khz", "kHz"},
    {"km", "km"},
    {"m", "m"},
    {"mhz", "MHz"},
    {"midiNote", "note"},
    {"mile", "mi"},
    {"min", "min"},
    {"mm", "mm"},
    {"ms", "ms"},
    {"oct", "oct"},
    {"pc", "%"},
    {"s", "s"},
    {"semitone12TET", "semi"},
};

// The symbol of a port's unit: the one the world gives, else the standard one.
std::string unitSymbol(LilvWorld* world, const LilvNode* unit, const LilvNode* symbol) {
    // No match gives a null node, which taken() turns into an empty text.
    const std::string given = taken(lilv_world_get(world, unit, symbol, nullptr));
    // A unit can also be a nameless node described by the plug-in itself; without a URI there is
    // nothing to look up in the table.
    if (!given.empty() || !lilv_node_is_uri(unit)) return given;
    const std::string uri = text(unit);
    const std::string prefix = LV2_UNITS_PREFIX;
    // Only URIs of the standard vocabulary go on; a foreign unit without a symbol is shown as
    // none.
    if (uri.compare(0, prefix.size(), prefix) != 0) return "";
    // What follows the prefix is compared exactly: "db" gives "dB", while "DB" finds nothing.
    for (const auto& [name, standard] : kStandardUnits)
        if (uri.substr(prefix.size()) == name) return standard;
    return "";
}

// The first plug-in `world` knows from `bundle`, or null.
const LilvPlugin* pluginIn(LilvWorld* world, const LilvNode* bundle) {
    const LilvPlugins* plugins = lilv_world_get_all_plugins(world);
    LILV_FOREACH(plugins, i, plugins) {
        const LilvPlugin* plugin = lilv_plugins_get(plugins, i);
        // Compares whole URIs, so `bundle` must be spelled as lilv spells it, with the slash at
        // the end.
        if (lilv_node_equals(lilv_plugin_get_bundle_uri(plugin), bundle)) return plugin;
    }
    return nullptr;
}

}  // namespace

// URIs to numbers and back, as a host maps them.
class Lv2Plugin::Urids {
public:
    // A URI keeps its number for the life of this object, as entries are only appended. Numbers
    // are index + 1, because 0 is reserved in LV2 for "no URID": the first URI gets 1.
    LV2_URID map(const char* uri) {
        for (size_t i = 0; i < uris_.size(); ++i)
            if (uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
        uris_.emplace_back(uri);
        return static_cast<LV2_URID>(uris_.size());
    }
    const char* unmap(LV2_URID urid) const {
        // Rejects 0 before the subtraction, which would otherwise wrap around; 1 stands for
        // uris_[0].
        return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1].c_str() : nullptr;
    }
    LV2_URID_Map* mapFeature() { return &map_; }
    LV2_URID_Unmap* unmapFeature() { return &unmap_; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle self, const char* uri) {
        // A null URI yields 0, the invalid number, and adds no entry.
        return uri != nullptr ? static_cast<Urids*>(self)->map(uri) : 0;
    }
    static const char* unmapUrid(LV2_URID_Unmap_Handle self, LV2_URID urid) {
        return static_cast<Urids*>(self)->unmap(urid);
    }

    std::vector<std::string> uris_;
    // Both records carry the address of this object as their handle, so it must not move while a
    // plug-in holds them; the owner keeps it behind a unique_ptr.
    LV2_URID_Map map_{this, mapUri};
    LV2_URID_Unmap unmap_{this, unmapUrid};
};

Lv2Plugin::Lv2Plugin(const std::string& where)
    : where_(where), world_(lilv_world_new()), urids_(std::make_unique<Urids>()) {
    // The destructor does not run when a constructor throws, so the world, a plain pointer, is
    // freed in the handler.
    try {
        plugin_ = find(where);
        uri_ = text(lilv_plugin_get_uri(plugin_));
        name_ = taken(lilv_plugin_get_name(plugin_));
        vendor_ = taken(lilv_plugin_get_author_name(plugin_));
        // A plug-in may refuse to work without its required features. Those the host does not know
        // are gathered first, so that one message names them all.
        LilvNodes* required = lilv_plugin_get_required_features(plugin_);
        std::string missing;
        LILV_FOREACH(nodes, i, required) {
            const std::string feature = text(lilv_nodes_get(required, i));
            if (feature != LV2_URID__map && feature != LV2_URID__unmap && feature != LV2_OPTIONS__options &&
                feature != LV2_BUF_SIZE__boundedBlockLength && feature != LV2_CORE__isLive &&
                feature != LV2_CORE__hardRTCapable)
                missing += (missing.empty() ? "" : ", ") + feature;
        }
        lilv_nodes_free(required);
        if (!missing.empty())
            throw LoadError(where + ": the plug-in <" + uri_ + "> needs " + missing +
                            ", which vornhost does not offer");
        // Must come before instantiate(), which connects the ports to the value slots and atom
        // buffers sized here.
        readPorts();
        readPresets();
        // A first instance at a provisional rate, so that there is one to restore presets into
        // before prepare() makes another. It also shows at load time whether the plug-in can be
        // instantiated at all.
        instantiate(48000.0);
    } catch (...) {
        lilv_world_free(world_);
        throw;
    }
}

// Deactivate, free the instance, then free the world: each step relies on what the next one takes
// away.
Lv2Plugin::~Lv2Plugin() {
    if (instance_ != nullptr) {
        if (active_) lilv_instance_deactivate(instance_);
        lilv_instance_free(instance_);
    }
    lilv_world_free(world_);
}

// The same map the plug-in receives, so that numbers obtained here mean the same URIs to both
// sides.
LV2_URID_Map* Lv2Plugin::uridMap() const {
    return urids_->mapFeature();
}

const LilvPlugin* Lv2Plugin::find(const std::string& where) {
    if (isPluginUri(where)) {
        // A URI says nothing about where the bundle lies, so all installed ones are loaded before
        // the search.
        lilv_world_load_all(world_);
        LilvNode* uri = lilv_new_uri(world_, where.c_str());
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
        lilv_node_free(uri);
        if (plugin == nullptr) throw LoadError(where + ": no installed LV2 plug-in has this URI");
        return plugin;
    }
    // The installed vocabularies give units their symbols. A bundle among the
    // installed ones is loaded with them; loading it again would replace its
    // plug-ins, with a warning for each.
    lilv_world_load_all(world_);
    // Bundles are matched by URI text, so the path must be in one fixed form. In /work,
    // "plugins/../amp.lv2" becomes "/work/amp.lv2" and then gets the slash that marks a directory.
    std::string dir = std::filesystem::absolute(where).lexically_normal().string();
    if (dir.back() != '/') dir += '/';
    LilvNode* bundle = lilv_new_file_uri(world_, nullptr, dir.c_str());
    const LilvPlugin* found = pluginIn(world_, bundle);
    // Not among the installed bundles: load just this one and look again.
    if (found == nullptr) {
        lilv_world_load_bundle(world_, bundle);
        found = pluginIn(world_, bundle);
    }
    // Freed only after the second search. The plug-in found belongs to the world and stays valid
    // without this node.
    lilv_node_free(bundle);
    if (found == nullptr) throw LoadError(where + ": the LV2 bundle describes no plug-in");
    return found;
}

// Sorts the ports into audio, atom and control, keeping their port numbers. Each port gets a value
// slot, but only control inputs become parameters, so a parameter index differs from a port number
// and Control::port links the two.
void Lv2Plugin::readPorts() {
    const uint32_t ports = lilv_plugin_get_num_ports(plugin_);
    std::vector<float> minimum(ports), maximum(ports), defaults(ports);
    // lilv writes NaN for each bound or default the plug-in leaves out; the isfinite checks below
    // fill those in.
    lilv_plugin_get_port_ranges_float(plugin_, minimum.data(), maximum.data(), defaults.data());
    // The plug-in is later given addresses into this vector, so it must not be resized while an
    // instance exists.
    portValues_.assign(ports, 0.0f);
    LilvNode* input = lilv_new_uri(world_, LV2_CORE__InputPort);
    LilvNode* output = lilv_new_uri(world_, LV2_CORE__OutputPort);
    LilvNode* audio = lilv_new_uri(world_, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri(world_, LV2_CORE__ControlPort);
    LilvNode* atom = lilv_new_uri(world_, LV2_ATOM__AtomPort);
    LilvNode* optional = lilv_new_uri(world_, LV2_CORE__connectionOptional);
    LilvNode* integer = lilv_new_uri(world_, LV2_CORE__integer);
    LilvNode* toggled = lilv_new_uri(world_, LV2_CORE__toggled);
    LilvNode* unit = lilv_new_uri(world_, LV2_UNITS__unit);
    LilvNode* symbol = lilv_new_uri(world_, LV2_UNITS__symbol);
    std::string unknown;
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
        const bool isInput = lilv_port_is_a(plugin_, port, input);
        if (lilv_port_is_a(plugin_, port, audio)) {
            (isInput ? audioInputs_ : audioOutputs_).push_back(i);
        } else if (lilv_port_is_a(plugin_, port, atom)) {
            (isInput ? atomInputs_ : atomOutputs_).push_back(i);
        } else if (lilv_port_is_a(plugin_, port, control)) {
            // A missing minimum becomes 0 and a missing maximum 1, or the minimum if that is
            // higher: 20 with no maximum gives 20..20. This keeps low <= high, which std::clamp
            // requires.
            const float low = std::isfinite(minimum[i]) ? minimum[i] : 0.0f;
            const float high = std::isfinite(maximum[i]) ? std::max(maximum[i], low) : std::max(1.0f, low);
            // A default outside the range is pulled in: 12 on 0..10 starts at 10. Without a
            // default the control starts at its minimum.
            portValues_[i] = std::isfinite(defaults[i]) ? std::clamp(defaults[i], low, high) : low;
            // A control output keeps its slot for the plug-in to write to, but cannot be set and
            // so is no parameter.
            if (!isInput) continue;
            // The symbol stays lilv's and is only copied; the name is a new node, which taken()
            // frees. Toggled ports count as integer, so that on a 0..1 range set() rounds them to
            // 0 or 1.
            Control c{i,
                      text(lilv_port_get_symbol(plugin_, port)),
                      taken(lilv_port_get_name(plugin_, port)),
                      "",
                      low,
                      high,
                      lilv_port_has_property(plugin_, port, integer) ||
                          lilv_port_has_property(plugin_, port, toggled),
                      {}};
            LilvNodes* units = lilv_port_get_value(plugin_, port, unit);
            // If a port lists several units, the first one counts.
            if (units != nullptr && lilv_nodes_size(units) > 0)
                c.unit = unitSymbol(world_, lilv_nodes_get_first(units), symbol);
            lilv_nodes_free(units);
            LilvScalePoints* points = lilv_port_get_scale_points(plugin_, port);
            LILV_FOREACH(scale_points, p, points) {
                const LilvScalePoint* point = lilv_scale_points_get(points, p);
                c.scalePoints.push_back({lilv_node_as_float(lilv_scale_point_get_value(point)),
                                         text(lilv_scale_point_get_label(point))});
            }
            lilv_scale_points_free(points);
            controls_.push_back(std::move(c));
        } else if (!lilv_port_has_property(plugin_, port, optional)) {
            // A port of another kind is tolerated only when the plug-in marks its connection as
            // optional.
            unknown += (unknown.empty() ? "" : ", ") + text(lilv_port_get_symbol(plugin_, port));
        }
    }
    for (LilvNode* node : {input, output, audio, control, atom, optional, integer, toggled, unit, symbol})
        lilv_node_free(node);
    // Thrown after the nodes are freed, so that the error path does not leak them.
    if (!unknown.empty())
        throw LoadError(where_ + ": the plug-in <" + uri_ +
                        "> has ports vornhost cannot feed (neither audio, control nor atom): " + unknown);
    // Made of uint64_t because atoms must start on an 8-byte boundary: 65536 / 8 = 8192 elements
    // each. Inputs come first, then outputs, and connectAll() and process() count through them in
    // that same order.
    atomBuffers_.assign(atomInputs_.size() + atomOutputs_.size(),
                        std::vector<uint64_t>(kAtomBufferBytes / 8));
    // Looked up here so that process() need not search the URI list in every block.
    sequenceUrid_ = urids_->map(LV2_ATOM__Sequence);
    chunkUrid_ = urids_->map(LV2_ATOM__Chunk);
}

void Lv2Plugin::readPresets() {
    LilvNode* presetClass = lilv_new_uri(world_, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(world_, LILV_NS_RDFS "label");
    LilvNodes* related = lilv_plugin_get_related(plugin_, presetClass);
    LILV_FOREACH(nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // The plug-in's own data often only points to its presets; the label may be in another
        // file, which this loads.
        lilv_world_load_resource(world_, preset);
        LilvNode* name = lilv_world_get(world_, preset, label, nullptr);
        // A preset without a label is listed under its URI.
        presets_.push_back({text(preset), name != nullptr ? taken(name) : text(preset)});
    }
    lilv_nodes_free(related);
    lilv_node_free(label);
    lilv_node_free(presetClass);
}

// Replaces the current instance. Call it only while stopped: the old instance is freed without
// being deactivated.
void Lv2Plugin::instantiate(double sampleRate) {
    if (instance_ != nullptr) lilv_instance_free(instance_);
    // Cleared at once, so that an exception further down leaves no pointer to the freed instance
    // for the destructor to free again.
    instance_ = nullptr;
    sampleRate_ = sampleRate;
    // The option is declared as a 4-byte atom Float, so the plug-in needs a float to read from and
    // not the double.
    sampleRateOption_ = static_cast<float>(sampleRate);
    const LV2_URID atomInt = urids_->map(LV2_ATOM__Int);
    // The entries point to members, which the plug-in reads through these pointers, so they must
    // hold their values before it is instantiated. The entry with key 0 ends the list.
    options_ = {{LV2_OPTIONS_INSTANCE, 0, urids_->map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), atomInt,
                 &maxBlockSize_},
                {LV2_OPTIONS_INSTANCE, 0, urids_->map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), atomInt,
                 &minBlockSize_},
                {LV2_OPTIONS_INSTANCE, 0, urids_->map(LV2_PARAMETERS__sampleRate), sizeof(float),
                 urids_->map(LV2_ATOM__Float), &sampleRateOption_},
                {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    mapFeature_ = {LV2_URID__map, urids_->mapFeature()};
    unmapFeature_ = {LV2_URID__unmap, urids_->unmapFeature()};
    optionsFeature_ = {LV2_OPTIONS__options, options_.data()};
    boundedFeature_ = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
    // The null pointer marks the end. setProgram() passes this same array again, so it is kept as
    // a member.
    features_ = {&mapFeature_, &unmapFeature_, &optionsFeature_, &boundedFeature_, nullptr};
    instance_ = lilv_plugin_instantiate(plugin_, sampleRate, features_.data());
    if (instance_ == nullptr)
        throw LoadError(where_ + ": the plug-in <" + uri_ + "> failed to instantiate at " +
                        std::to_string(sampleRate) + " Hz");
    // A new instance knows no addresses yet. portValues_ is left untouched, so parameter settings
    // carry over to it.
    connectAll();
}

void Lv2Plugin::connectAll() {
    // Connected once per instance: set() changes the slot, and the plug-in reads the new value in
    // its next run. Audio ports are left to process().
    for (const Control& c : controls_) lilv_instance_connect_port(instance_, c.port, &portValues_[c.port]);
    // Control outputs too: the plug-in writes them whether read or not.
    const uint32_t ports = lilv_plugin_get_num_ports(plugin_);
    LilvNode* control = lilv_new_uri(world_, LV2_CORE__ControlPort);
    LilvNode* output = lilv_new_uri(world_, LV2_CORE__OutputPort);
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
        if (lilv_port_is_a(plugin_, port, control) && lilv_port_is_a(plugin_, port, output))
            lilv_instance_connect_port(instance_, i, &portValues_[i]);
    }
    lilv_node_free(output);
    lilv_node_free(control);
    // Runs on through both loops: with one atom input and one output, the input gets buffer 0 and
    // the output buffer 1.
    size_t buffer = 0;
    for (uint32_t port : atomInputs_)
        lilv_instance_connect_port(instance_, port, atomBuffers_[buffer++].data());
    for (uint32_t port : atomOutputs_)
        lilv_instance_connect_port(instance_, port, atomBuffers_[buffer++].data());
}

std::string Lv2Plugin::shown(int index, float value) const {
    const Control& c = controls_[index];
    // The comparison is exact, so a label shows only when the value is precisely that of its scale
    // point; anything between two points appears as a number.
    for (const ScalePoint& point : c.scalePoints)
        if (point.value == value) return point.label;
    char number[32];
    // Integer controls print all their digits, while "%g" would turn 12000000 into "1.2e+07".
    if (c.integer)
        std::snprintf(number, sizeof number, "%.0f", value);
    else
        std::snprintf(number, sizeof number, "%g", value);
    return number;
}

std::string Lv2Plugin::parameterDisplay(int index) const {
    return shown(index, portValues_[controls_[index].port]);
}

float Lv2Plugin::normalizedValue(int index) const {
    const Control& c = controls_[index];
    // On -60..0 a value of -15 gives 45 / 60 = 0.75. A range of a single point gives 0 instead of
    // dividing by zero.
    return c.maximum > c.minimum ? (portValues_[c.port] - c.minimum) / (c.maximum - c.minimum) : 0.0f;
}

void Lv2Plugin::setNormalizedValue(int index, float value) {
    // Maps 0..1 linearly onto the range; rounding and clamping are left to set(), so 1.5 ends at
    // the maximum.
    const Control& c = controls_[index];
    set(index, c.minimum + value * (c.maximum - c.minimum));
}

bool Lv2Plugin::setValueText(int index, const std::string& text) {
    // Labels go first, so a label that looks like a number selects its scale point and is not
    // parsed.
    for (const ScalePoint& point : controls_[index].scalePoints) {
        if (equalIgnoringCase(point.label, text)) {
            set(index, point.value);
            return true;
        }
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // `end` still at the start means no number was found. strtod also accepts "inf" and "nan",
    // which are refused here.
    if (end == text.c_str() || !std::isfinite(value)) return false;
    std::string rest = end;
    // If only spaces follow the number, the search returns npos and erase empties the string.
    rest.erase(0, rest.find_first_not_of(' '));
    // After the number only the control's own unit may stand, in any case: for a unit of "Hz",
    // "440", "440 Hz" and "440hz" pass, while "440 dB" is refused and changes nothing.
    if (!rest.empty() && !equalIgnoringCase(rest, controls_[index].unit)) return false;
    set(index, static_cast<float>(value));
    return true;
}

void Lv2Plugin::set(int index, float value) {
    const Control& c = controls_[index];
    // std::clamp would let NaN through to the plug-in, so a value that is not finite becomes the
    // minimum.
    if (!std::isfinite(value)) value = c.minimum;
    // Rounds before clamping, so that rounding cannot leave the range. On an integer range 0..4,
    // 2.4 becomes 2, and 2.5 becomes 3.
    if (c.integer) value = std::round(value);
    portValues_[c.port] = std::clamp(value, c.minimum, c.maximum);
}

std::vector<ParameterRange> Lv2Plugin::ranges() const {
    std::vector<ParameterRange> ranges;
    for (size_t i = 0; i < controls_.size(); ++i) {
        const int index = static_cast<int>(i);
        // shown() leaves the unit out, so it is added here, with a space: "-60 dB".
        const std::string unit = controls_[i].unit.empty() ? "" : " " + controls_[i].unit;
        ranges.push_back(
            {shown(index, controls_[i].minimum) + unit, shown(index, controls_[i].maximum) + unit});
    }
    return ranges;
}

// lilv calls this for each port value of a preset, with `self` being the plug-in object passed to
// lilv_state_restore.
void Lv2Plugin::setPortValue(const char* symbol, void* self, const void* value, uint32_t size,
                             uint32_t type) {
    auto* plugin = static_cast<Lv2Plugin*>(self);
    if (symbol == nullptr || value == nullptr) return;
    float number = 0.0f;
    // The size must fit the type before any bytes are copied. memcpy is used because `value` is an
    // untyped pointer with no promised alignment.
    if (type == plugin->urids_->map(LV2_ATOM__Float) && size == sizeof(float))
        std::memcpy(&number, value, sizeof number);
    else if (type == plugin->urids_->map(LV2_ATOM__Double) && size == sizeof(double)) {
        double wide = 0.0;
        std::memcpy(&wide, value, sizeof wide);
        number = static_cast<float>(wide);
    } else if (type == plugin->urids_->map(LV2_ATOM__Int) && size == sizeof(int32_t)) {
        int32_t whole = 0;
        std::memcpy(&whole, value, sizeof whole);
        number = static_cast<float>(whole);
    } else {
        // A value of another type is ignored, and the control keeps what it had.
        return;
    }
    // Symbols that match no control input have no effect. Going through set() rounds and clamps
    // preset values like those typed in.
    for (size_t i = 0; i < plugin->controls_.size(); ++i)
        if (plugin->controls_[i].symbol == symbol) plugin->set(static_cast<int>(i), number);
}

void Lv2Plugin::setProgram(int index) {
    LilvNode* preset = lilv_new_uri(world_, presets_[index].uri.c_str());
    // Reads from the world, where readPresets() has already loaded the preset's data. The map must
    // be the plug-in's own, so that the type numbers in setPortValue() agree.
    LilvState* state = lilv_state_new_from_world(world_, urids_->mapFeature(), preset);
    lilv_node_free(preset);
    if (state == nullptr)
        throw LoadError(where_ + ": the preset <" + presets_[index].uri + "> cannot be read");
    // Port values arrive through setPortValue(); any further state goes to the instance itself, if
    // it has the LV2 state interface.
    lilv_state_restore(state, instance_, setPortValue, this, 0, features_.data());
    lilv_state_free(state);
}

void Lv2Plugin::prepare(double sampleRate, int32_t maxBlockSize) {
    // Set before instantiate(), because the options list points to this member.
    maxBlockSize_ = maxBlockSize;
    // The block length options are read at instantiation only.
    instantiate(sampleRate);
}

void Lv2Plugin::start() {
    lilv_instance_activate(instance_);
    // Tells the destructor that the instance has to be deactivated before it is freed.
    active_ = true;
}

void Lv2Plugin::stop() {
    lilv_instance_deactivate(instance_);
    active_ = false;
}

void Lv2Plugin::process(float* const* in, float* const* out, int32_t frames, int64_t) {
    // Reconnected in every block, since the caller may pass other buffers each time. Channels
    // follow port order: if the audio inputs are ports 2 and 5, they get in[0] and in[1].
    for (size_t c = 0; c < audioInputs_.size(); ++c)
        lilv_instance_connect_port(instance_, audioInputs_[c], in[c]);
    for (size_t c = 0; c < audioOutputs_.size(); ++c)
        lilv_instance_connect_port(instance_, audioOutputs_[c], out[c]);
    // Atom inputs hold an empty sequence; outputs offer their whole buffer.
    size_t buffer = 0;
    for (size_t i = 0; i < atomInputs_.size(); ++i) {
        auto* atoms = reinterpret_cast<LV2_Atom_Sequence*>(atomBuffers_[buffer++].data());
        // The size counts what follows the atom header: just the sequence body's own fields, with
        // no event after them.
        atoms->atom = {sizeof(LV2_Atom_Sequence_Body), sequenceUrid_};
        atoms->body = {0, 0};
    }
    for (size_t i = 0; i < atomOutputs_.size(); ++i) {
        // Has to be written anew for each block, as the plug-in replaces this header with the size
        // and type of its output. The room offered is the buffer less the 8-byte header: 65536 - 8
        // = 65528.
        auto* atoms = reinterpret_cast<LV2_Atom*>(atomBuffers_[buffer++].data());
        *atoms = {static_cast<uint32_t>(kAtomBufferBytes - sizeof(LV2_Atom)), chunkUrid_};
    }
    // Comes last, as the plug-in uses the connected buffers and atom headers during this call.
    lilv_instance_run(instance_, static_cast<uint32_t>(frames));
}

}  // namespace pluginhost
