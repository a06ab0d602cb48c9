/*
 * Loads a plug-in library, creates one instance from its factory and drives it through the C
 * function tables of CLAP. Two kinds of callback run the other way: event lists and byte streams
 * hand the plug-in a table whose ctx pointer leads back to the C++ object that holds the data. The
 * library is a function-level static shared by the instances, while each instance owns its plug-in
 * pointer and gives the plug-in the address of its own host record. Audio needs activate before
 * process, and teardown runs in the opposite order.
 */
#include "ClapHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace claptest {

namespace {

const void* noExtension(const clap_host_t*, const char*) {
    return nullptr;
}
void noRequest(const clap_host_t*) {}

struct ByteStream {
    std::vector<uint8_t>* bytes;
    size_t position;
    size_t step;
};

// Takes at most step bytes and returns the number taken, so the plug-in has to loop: with step 3,
// a write of 8 bytes goes through as 3, 3 and 2.
int64_t writeBytes(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
    auto* s = static_cast<ByteStream*>(stream->ctx);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, s->step));
    const auto* p = static_cast<const uint8_t*>(buffer);
    s->bytes->insert(s->bytes->end(), p, p + n);
    return static_cast<int64_t>(n);
}

int64_t readBytes(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto* s = static_cast<ByteStream*>(stream->ctx);
    // The smallest of the request, the step and what is left. Ten bytes read with step 4 arrive as
    // 4, 4 and 2, then 0 marks the end.
    const size_t n = std::min(
        {static_cast<size_t>(std::min<uint64_t>(size, SIZE_MAX)), s->step, s->bytes->size() - s->position});
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0) std::memcpy(buffer, s->bytes->data() + s->position, n);
    s->position += n;
    return static_cast<int64_t>(n);
}

}  // namespace

ClapLibrary::ClapLibrary(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
    entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(handle_, "clap_entry"));
    if (entry_ == nullptr || !entry_->init(path.c_str())) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        dlclose(handle_);
        throw std::runtime_error(path + ": no clap_entry, or its init failed");
    }
}

ClapLibrary::~ClapLibrary() {
    entry_->deinit();
    dlclose(handle_);
}

const clap_plugin_factory_t& ClapLibrary::factory() const {
    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr) throw std::runtime_error("no plug-in factory");
    return *factory;
}

// The first call loads the library. If that throws, the static stays unset and the next call tries
// again.
const ClapLibrary& clapPlugin() {
    static const ClapLibrary library(VORNOUT_CLAP_PLUGIN);
    return library;
}

void EventList::paramValue(uint32_t time, clap_id id, double value) {
    clap_event_param_value_t event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    // -1 is CLAP's wildcard in these four fields, so the event is not tied to one note.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    std::vector<uint8_t> bytes(sizeof event);
    std::memcpy(bytes.data(), &event, sizeof event);
    raw(bytes);
}

// A vector's storage is aligned for any record, as a host's events are.
void EventList::raw(const std::vector<uint8_t>& bytes) {
    events_.push_back(bytes);
}

void EventList::null() {
    // The empty record still counts in size(), and get() turns it into a null pointer at that
    // index.
    events_.emplace_back();
}

uint32_t EventList::size(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->events_.size());
}

// The pointer leads into the list's own storage, so the list must outlive the call that reads it.
const clap_event_header_t* EventList::get(const clap_input_events_t* list, uint32_t index) {
    const auto* self = static_cast<const EventList*>(list->ctx);
    if (index >= self->events_.size() || self->events_[index].empty()) return nullptr;
    return reinterpret_cast<const clap_event_header_t*>(self->events_[index].data());
}

ClapInstance::ClapInstance()
    : host_{CLAP_VERSION, this,        "claptest", "Tamberlyn", "",
            "1",          noExtension, noRequest,  noRequest,   noRequest} {
    const clap_plugin_factory_t& factory = clapPlugin().factory();
    plugin_ = factory.create_plugin(&factory, &host_, kPluginId);
    if (plugin_ == nullptr || !plugin_->init(plugin_)) throw std::runtime_error("no instance");
    params_ = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    state_ = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    if (params_ == nullptr || state_ == nullptr) throw std::runtime_error("no params or state extension");
}

ClapInstance::~ClapInstance() {
    deactivate();
    plugin_->destroy(plugin_);
}

bool ClapInstance::activate(double sampleRate, uint32_t maxFrames) {
    // Remembered so that deactivate() does nothing on an instance that is not active, which lets
    // the destructor call it unconditionally.
    active_ = plugin_->activate(plugin_, sampleRate, 1, maxFrames);
    return active_ && plugin_->start_processing(plugin_);
}

void ClapInstance::deactivate() {
    if (!active_) return;
    plugin_->stop_processing(plugin_);
    plugin_->deactivate(plugin_);
    active_ = false;
}

clap_process_status ClapInstance::process(float** in, float** out, uint32_t frames, const EventList* events) {
    clap_audio_buffer_t input{in, nullptr, 2, 0, 0};
    // Every constant bit starts set, so the plug-in has to clear the mask itself; process() throws
    // if a bit survives a block that succeeded.
    clap_audio_buffer_t output{out, nullptr, 2, 0, ~uint64_t{0}};
    // Stands in when the caller has no events, so in_events always points to a valid list of size
    // 0.
    const EventList none;
    clap_process_t block{};
    block.steady_time = -1;
    block.frames_count = frames;
    block.audio_inputs = in != nullptr ? &input : nullptr;
    block.audio_inputs_count = in != nullptr ? 1 : 0;
    block.audio_outputs = out != nullptr ? &output : nullptr;
    block.audio_outputs_count = out != nullptr ? 1 : 0;
    block.in_events = (events != nullptr ? events : &none)->list();
    const clap_process_status status = plugin_->process(plugin_, &block);
    if (status != CLAP_PROCESS_ERROR && out != nullptr && output.constant_mask != 0)
        throw std::runtime_error("output left marked constant");
    return status;
}

clap_id ClapInstance::paramId(const std::string& name) const {
    for (uint32_t i = 0; i < params_->count(plugin_); ++i) {
        clap_param_info_t info{};
        if (params_->get_info(plugin_, i, &info) && name == info.name) return info.id;
    }
    return CLAP_INVALID_ID;
}

double ClapInstance::value(clap_id id) const {
    // A value far outside a usual range, so a plug-in that reports success without writing one
    // shows up in the result.
    double v = -1e300;
    if (!params_->get_value(plugin_, id, &v)) throw std::runtime_error("get_value refused");
    return v;
}

std::string ClapInstance::text(clap_id id, double value) const {
    char buffer[CLAP_NAME_SIZE] = {};
    if (!params_->value_to_text(plugin_, id, value, buffer, sizeof buffer)) return "<refused>";
    return buffer;
}

bool ClapInstance::textToValue(clap_id id, const char* text, double* value) const {
    return params_->text_to_value(plugin_, id, text, value);
}

void ClapInstance::flush(const EventList& events) const {
    params_->flush(plugin_, events.list(), nullptr);
}

bool ClapInstance::save(std::vector<uint8_t>& bytes, size_t step) const {
    bytes.clear();
    ByteStream s{&bytes, 0, step};
    const clap_ostream_t stream{&s, writeBytes};
    return state_->save(plugin_, &stream);
}

bool ClapInstance::load(const std::vector<uint8_t>& bytes, size_t step) const {
    // ByteStream holds a non-const vector pointer because writing shares it, so loading reads from
    // a copy.
    std::vector<uint8_t> copy = bytes;
    ByteStream s{&copy, 0, step};
    const clap_istream_t stream{&s, readBytes};
    return state_->load(plugin_, &stream);
}

}  // namespace claptest
