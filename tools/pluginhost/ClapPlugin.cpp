/*
 * Loads the first CLAP plug-in that a shared library offers and drives it as its host. The
 * constructor opens the library, creates the plug-in and records its settable parameters and its
 * audio ports; a failed step throws LoadError. To play, prepare() stores the rate and block size,
 * start() activates with them, process() runs one block at a time and stop() undoes start().
 * Parameter changes pass through one queue, events_, which is flushed at once while the plug-in is
 * inactive and otherwise handed over with the next block. State is saved and loaded through
 * streams over bytes in memory.
 */
#include "pluginhost/ClapPlugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pluginhost/LoadError.h"
#include "vsthost/ElfCheck.h"

namespace pluginhost {

namespace {

// Far more than any effect has; a larger count is taken as garbage.
constexpr uint32_t kMaxPorts = 64;
constexpr uint32_t kMaxChannels = 64;
constexpr uint32_t kMaxParameters = 100000;
// Far more parameter changes than a block gets from one host.
constexpr size_t kEventsPerBlock = 256;
// A state larger than this is taken as a runaway writer.
constexpr size_t kMaxStateBytes = size_t{256} << 20;

// Null for every id tells the plug-in that this host has no extensions, so it has to do without
// them.
const void* noExtension(const clap_host_t*, const char*) {
    return nullptr;
}
// Stands in for the host's restart, process and callback requests alike: each is accepted and
// ignored.
void noRequest(const clap_host_t*) {}

// A text the plug-in wrote into a buffer of `size` bytes, read no further
// than the buffer even when it left out the terminating zero.
std::string bounded(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

std::string orEmpty(const char* text) {
    return text != nullptr ? bounded(text, CLAP_NAME_SIZE) : "";
}

// A state stream over bytes in memory.
struct ByteStream {
    std::vector<uint8_t>* bytes;
    size_t position;
};

// Appends to the state. The limit is checked by subtracting what is already there, which cannot
// wrap because no write ever takes the vector past the limit; adding a huge `size` to the length
// could. The -1 tells the plug-in that the write failed.
int64_t writeBytes(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    auto* s = static_cast<ByteStream*>(stream->ctx);
    if (buffer == nullptr || size > kMaxStateBytes - s->bytes->size()) return -1;
    const auto* p = static_cast<const uint8_t*>(buffer);
    s->bytes->insert(s->bytes->end(), p, p + size);
    return static_cast<int64_t>(size);
}

// Hands out at most what is left, and 0 marks the end of the stream. With 10 bytes and the
// position at 8, a request for 4 gets 2, and the next one gets 0.
int64_t readBytes(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto* s = static_cast<ByteStream*>(stream->ctx);
    if (buffer == nullptr) return -1;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, s->bytes->size() - s->position));
    if (n > 0) std::memcpy(buffer, s->bytes->data() + s->position, n);  // an empty state has no data()
    s->position += n;
    return static_cast<int64_t>(n);
}

// Takes every event the plug-in sends and drops it. True means accepted, so the plug-in has no
// reason to try again.
bool acceptEvent(const clap_output_events_t*, const clap_event_header_t*) {
    return true;
}

}  // namespace

// A -1 for note, port, channel and key is CLAP's wildcard: the value is meant for the whole
// parameter, not for a single voice. The cookie stays null from the zero initialisation, so the
// plug-in finds the parameter by its id.
clap_event_param_value_t clapParamValue(uint32_t time, clap_id id, double value) {
    clap_event_param_value_t event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// The parameter events waiting for the plug-in, in the order made.
class ClapPlugin::Events {
public:
    // Room for this many events a block, so that adding them allocates nothing.
    explicit Events(size_t room) { events_.reserve(room); }
    // Time 0 puts each change at the first frame of the block that carries it.
    void add(clap_id id, double value) { events_.push_back(clapParamValue(0, id, value)); }
    void clear() { events_.clear(); }
    const clap_input_events_t* list() const { return &list_; }

private:
    static uint32_t size(const clap_input_events_t* list) {
        return static_cast<uint32_t>(static_cast<const Events*>(list->ctx)->events_.size());
    }
    // The pointer leads into events_, so it holds only until the next add() or clear().
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index) {
        const auto& events = static_cast<const Events*>(list->ctx)->events_;
        return index < events.size() ? &events[index].header : nullptr;
    }

    std::vector<clap_event_param_value_t> events_;
    // Carries the address of this object for size() and get(), so an Events must stay where it was
    // built; the plug-in object keeps it behind a unique_ptr.
    clap_input_events_t list_{this, size, get};
};

// When this throws, the destructor does not run, so each step releases by hand what no member owns
// yet: the handle until library_ holds it, and the plug-in when its init fails. Once library_ is
// set, a throw closes the library through it.
ClapPlugin::ClapPlugin(const std::string& path)
    : path_(path),
      host_{CLAP_VERSION, this,        "vornhost", "Tamberlyn", "",
            "1",          noExtension, noRequest,  noRequest,   noRequest},
      events_(std::make_unique<Events>(kEventsPerBlock)) {
    const std::string problem = vsthost::elfProblem(path);
    if (!problem.empty()) throw LoadError(path + ": cannot load the plug-in: " + problem);
    // dlopen looks up a bare file name in the system's library directories. The "./" makes it a
    // path, so "a.clap" is taken from the current directory.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves every function up front, so a missing symbol fails here with a reason
    // instead of in the middle of a call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw LoadError(path + ": cannot load the plug-in: " + (reason ? reason : "dlopen failed"));
    }
    entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
    if (entry_ == nullptr) {
        dlclose(handle);
        throw LoadError(path + ": no entry point: does not export clap_entry");
    }
    if (!clap_version_is_compatible(entry_->clap_version) || !entry_->init(path.c_str())) {
        dlclose(handle);
        throw LoadError(path + ": the CLAP entry is of an unknown version or its init failed");
    }
    const clap_plugin_entry_t* entry = entry_;
    // Set only after init succeeded, because deinit must pair with a successful init and has to
    // run while the code is still loaded.
    library_ = std::shared_ptr<void>(handle, [entry](void* h) {
        entry->deinit();
        dlclose(h);
    });
    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr || factory->get_plugin_count(factory) == 0)
        throw LoadError(path + ": offers no CLAP plug-in");
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    if (descriptor == nullptr || descriptor->id == nullptr)
        throw LoadError(path + ": its first CLAP plug-in has no descriptor");
    id_ = orEmpty(descriptor->id);
    name_ = orEmpty(descriptor->name);
    vendor_ = orEmpty(descriptor->vendor);
    version_ = orEmpty(descriptor->version);
    plugin_ = factory->create_plugin(factory, &host_, descriptor->id);
    if (plugin_ == nullptr) throw LoadError(path + ": refused to create the plug-in '" + id_ + "'");
    if (!plugin_->init(plugin_)) {
        plugin_->destroy(plugin_);
        plugin_ = nullptr;
        throw LoadError(path + ": the plug-in '" + id_ + "' failed to initialise");
    }
    params_ = static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    const uint32_t count = params_ != nullptr ? std::min(params_->count(plugin_), kMaxParameters) : 0;
    // Entries are skipped below, so an index into parameters_ can differ from the plug-in's own
    // index. Later calls therefore go by the id.
    for (uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info{};
        if (!params_->get_info(plugin_, i, &info)) continue;
        // Read-only ones are meters, like an LV2 plug-in's control outputs: nothing to set.
        if ((info.flags & CLAP_PARAM_IS_READONLY) != 0) continue;
        // Clamping and scaling need finite bounds. A maximum below the minimum is raised to it, as
        // std::clamp requires: 5 to 2 becomes 5 to 5.
        if (!std::isfinite(info.min_value) || !std::isfinite(info.max_value)) continue;
        parameters_.push_back({info.id, bounded(info.name, sizeof info.name), info.min_value,
                               std::max(info.min_value, info.max_value), info.flags});
    }
    state_ = static_cast<const clap_plugin_state_t*>(plugin_->get_extension(plugin_, CLAP_EXT_STATE));
    inputs_ = ports(true);
    outputs_ = ports(false);
}

// The plug-in must be stopped before it is destroyed, and destroyed before the library goes. The
// latter holds because library_, a member, is released only after this body.
ClapPlugin::~ClapPlugin() {
    if (plugin_ == nullptr) return;
    if (active_) stop();
    plugin_->destroy(plugin_);
}

ClapPlugin::Ports ClapPlugin::ports(bool input) const {
    Ports ports;
    const auto* audio =
        static_cast<const clap_plugin_audio_ports_t*>(plugin_->get_extension(plugin_, CLAP_EXT_AUDIO_PORTS));
    const uint32_t count = audio != nullptr ? std::min(audio->count(plugin_, input), kMaxPorts) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        clap_audio_port_info_t info{};
        const uint32_t channels =
            audio->get(plugin_, i, input, &info) ? std::min(info.channel_count, kMaxChannels) : 0;
        // A port the plug-in does not describe keeps its place with 0 channels, so the ports after
        // it still match the plug-in's numbering.
        ports.channelCounts.push_back(channels);
        ports.channels += static_cast<int>(channels);
    }
    // Sized here once, so that process() only fills the buffers in and allocates nothing for them.
    ports.buffers.resize(ports.channelCounts.size());
    return ports;
}

// Formats any value, not just the current one, which lets ranges() show both ends without changing
// the parameter. If the plug-in gives no text, the plain number is used, such as "0.5".
std::string ClapPlugin::text(int index, double value) const {
    char buffer[CLAP_NAME_SIZE] = {};
    if (!params_->value_to_text(plugin_, parameters_[index].id, value, buffer, sizeof buffer)) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", value);
        return number;
    }
    return bounded(buffer, sizeof buffer);
}

std::string ClapPlugin::parameterDisplay(int index) const {
    double value = parameters_[index].minimum;
    params_->get_value(plugin_, parameters_[index].id, &value);
    return text(index, value);
}

// Maps the range to 0 to 1: with -60 to 0, a value of -45 gives 0.25. A range of no width gives 0
// instead of a division by zero. A change still queued for the next block does not show yet.
float ClapPlugin::normalizedValue(int index) const {
    const Parameter& p = parameters_[index];
    double value = p.minimum;
    params_->get_value(plugin_, p.id, &value);
    return p.maximum > p.minimum ? static_cast<float>((value - p.minimum) / (p.maximum - p.minimum)) : 0.0f;
}

void ClapPlugin::setNormalizedValue(int index, float value) {
    const Parameter& p = parameters_[index];
    sendValue(index, std::clamp(p.minimum + static_cast<double>(value) * (p.maximum - p.minimum), p.minimum,
                                p.maximum));
}

// False means the text was not understood or gave no finite number, and nothing is sent. A number
// outside the range is clamped and counts as success.
bool ClapPlugin::setValueText(int index, const std::string& text) {
    double value = 0.0;
    if (!params_->text_to_value(plugin_, parameters_[index].id, text.c_str(), &value) ||
        !std::isfinite(value))
        return false;
    sendValue(index, std::clamp(value, parameters_[index].minimum, parameters_[index].maximum));
    return true;
}

void ClapPlugin::sendValue(int index, double value) {
    events_->add(parameters_[index].id, value);
    // While active, the change waits in the queue for process(), which delivers and clears it.
    // Otherwise no block is coming, so it is flushed right away.
    if (active_) return;
    params_->flush(plugin_, events_->list(), nullptr);
    events_->clear();
}

std::vector<ParameterRange> ClapPlugin::ranges() const {
    std::vector<ParameterRange> ranges;
    for (size_t i = 0; i < parameters_.size(); ++i) {
        const int index = static_cast<int>(i);
        ranges.push_back({text(index, parameters_[i].minimum), text(index, parameters_[i].maximum)});
    }
    return ranges;
}

// An empty result means that saving failed or that the plug-in wrote nothing; whatever a failed
// save had already written is discarded.
std::vector<uint8_t> ClapPlugin::saveState() {
    std::vector<uint8_t> bytes;
    ByteStream s{&bytes, 0};
    const clap_ostream_t stream{&s, writeBytes};
    if (!state_->save(plugin_, &stream)) bytes.clear();
    return bytes;
}

bool ClapPlugin::loadState(const std::vector<uint8_t>& bytes) {
    // ByteStream serves both directions and points to a vector it may change, hence the copy.
    std::vector<uint8_t> copy = bytes;
    ByteStream s{&copy, 0};
    const clap_istream_t stream{&s, readBytes};
    return state_->load(plugin_, &stream);
}

// Only stores the values; they take effect at the next start().
void ClapPlugin::prepare(double sampleRate, int32_t maxBlockSize) {
    sampleRate_ = sampleRate;
    maxBlockSize_ = static_cast<uint32_t>(maxBlockSize);
}

// Promises blocks of 1 to maxBlockSize_ frames, which process() must keep to. If processing is
// refused, the activation is undone and active_ stays false, so the destructor does not stop what
// never started.
void ClapPlugin::start() {
    if (!plugin_->activate(plugin_, sampleRate_, 1, maxBlockSize_))
        throw LoadError(path_ + ": the plug-in '" + id_ + "' refused to activate at " +
                        std::to_string(sampleRate_) + " Hz");
    if (!plugin_->start_processing(plugin_)) {
        plugin_->deactivate(plugin_);
        throw LoadError(path_ + ": the plug-in '" + id_ + "' refused to start processing");
    }
    active_ = true;
}

void ClapPlugin::stop() {
    plugin_->stop_processing(plugin_);
    plugin_->deactivate(plugin_);
    active_ = false;
}

// `in` and `out` are flat lists of channels, the ports' channels one after another, and must hold
// at least inputs_.channels and outputs_.channels pointers.
void ClapPlugin::process(float* const* in, float* const* out, int32_t frames, int64_t position) {
    const auto fill = [](Ports& ports, float* const* channels) {
        for (size_t port = 0; port < ports.buffers.size(); ++port) {
            ports.buffers[port] = {const_cast<float**>(channels), nullptr, ports.channelCounts[port], 0, 0};
            // With ports of 2 and 1 channels, the first takes channels 0 and 1 and the second
            // starts at channel 2.
            channels += ports.channelCounts[port];
        }
    };
    fill(inputs_, in);
    fill(outputs_, out);
    const clap_output_events_t ignored{nullptr, acceptEvent};
    clap_process_t block{};
    block.steady_time = position;
    block.frames_count = static_cast<uint32_t>(frames);
    block.audio_inputs = inputs_.buffers.data();
    block.audio_inputs_count = static_cast<uint32_t>(inputs_.buffers.size());
    block.audio_outputs = outputs_.buffers.data();
    block.audio_outputs_count = static_cast<uint32_t>(outputs_.buffers.size());
    block.in_events = events_->list();
    block.out_events = &ignored;
    plugin_->process(plugin_, &block);
    // Cleared only after the call, since the plug-in reads the events during it. The vector keeps
    // its room for the next block.
    events_->clear();
}

}  // namespace pluginhost
