// Our own declarations of the CLAP 1.x binary interface, as far as Vorn Out
// uses it: the entry and the plug-in factory, the plug-in and host records,
// audio processing with its buffers and event lists, and the extensions
// audio-ports, params, state and latency. Written from the published layout;
// the static assertions at the end pin every offset for LP64 (x86_64,
// aarch64) and ILP32 (armhf), so a wrong declaration fails the build.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

using clap_id = uint32_t;
// The id that stands for nothing, 0xFFFFFFFF. A port or parameter must not take it as its own id;
// in clap_audio_port_info::in_place_pair it says that the port has no partner.
constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Text buffers the host hands out: names and paths, NUL included.
constexpr size_t CLAP_NAME_SIZE = 256;
constexpr size_t CLAP_PATH_SIZE = 1024;

// Held by value as the first member of the entry, the descriptor and the host record, so either
// side can read the version before it relies on what follows. Its 12 bytes leave a gap in 64-bit
// builds, where the next pointer starts at 16.
struct clap_version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
using clap_version_t = clap_version;

// The interface version this plug-in is written against. A host of any 1.x
// version loads it.
constexpr clap_version_t CLAP_VERSION = {1, 1, 0};

// The major number alone decides: {1, 0, 0} passes and {0, 9, 0} does not, whatever minor and
// revision say. What a host offers beyond the basic records is found out by asking get_extension,
// not from the version.
constexpr bool clap_version_is_compatible(const clap_version_t& version) {
    return version.major >= 1;
}

struct clap_plugin;
struct clap_host;
struct clap_event_transport;  // only passed through: the effect ignores the transport

// The record through which a host enters the library. init comes first, and get_factory is of use
// only after it has returned true; deinit comes last, when no plug-in instance is left.
// get_factory answers an untyped pointer, which the caller casts to the record that belongs to the
// id it asked for, or null for an unknown id.
struct clap_plugin_entry {
    clap_version_t clap_version;
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory)(const char* factory_id);
};
using clap_plugin_entry_t = clap_plugin_entry;

// The record holds pointers and no text of its own, so the strings and the feature array must live
// as long as anyone may read the descriptor. Constant data in the library meets that.
struct clap_plugin_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;  // null-terminated
};
using clap_plugin_descriptor_t = clap_plugin_descriptor;

// Ids like this one are compared by content, with strcmp: the host passes its own copy of the
// text, so the pointers differ even when the ids match.
constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

// Valid indexes run from 0 to get_plugin_count() - 1. create_plugin takes the id text from a
// descriptor, not an index, and hands back a record on which the host must still call init before
// anything else.
struct clap_plugin_factory {
    uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                             uint32_t index);
    const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                        const char* plugin_id);
};
using clap_plugin_factory_t = clap_plugin_factory;

// Filled by the host and passed back to it as the first argument of each call, which is how the
// host finds its own object in host_data. The three request functions only ask: the host acts
// later, and request_callback is answered by a call to clap_plugin::on_main_thread.
struct clap_host {
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const clap_host* host, const char* extension_id);
    void (*request_restart)(const clap_host* host);
    void (*request_process)(const clap_host* host);
    void (*request_callback)(const clap_host* host);
};
using clap_host_t = clap_host;

// Events. Every event starts with this header; `size` covers the whole event.
struct clap_event_header {
    // Lets a reader step over events it does not know. For a clap_event_param_value it is 56 in a
    // 64-bit build and 48 in a 32-bit one, header included.
    uint32_t size;
    uint32_t time;  // frame within the block
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};
using clap_event_header_t = clap_event_header;

// Type numbers have a meaning only within their space, so space_id must be checked along with type
// before a header is cast to a larger record: type 5 in another space is not a parameter value.
constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;
// The core event types. Vorn Out reads parameter values and skips the rest.
enum : uint16_t {
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

// The header must stay the first member, as a list hands out header pointers and the reader casts
// them to this record. After key, six bytes of padding bring the double to a multiple of 8: 42 to
// 48 in 64-bit builds, 34 to 40 in 32-bit ones.
struct clap_event_param_value {
    clap_event_header_t header;
    clap_id param_id;
    // The pointer the plug-in gave in clap_param_info::cookie, returned to save a search by id. It
    // may be null, and then param_id has to be looked up.
    void* cookie;
    int32_t note_id;  // -1, like the three below, for every note, port, channel or key
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;  // plain value, in the parameter's unit
};
using clap_event_param_value_t = clap_event_param_value;

// A list is read by index from 0 to size() - 1, in order of time. The pointers from get belong to
// the list, so an event needed after the call must be copied.
struct clap_input_events {
    void* ctx;
    uint32_t (*size)(const clap_input_events* list);
    const clap_event_header_t* (*get)(const clap_input_events* list, uint32_t index);
};
using clap_input_events_t = clap_input_events;

struct clap_output_events {
    void* ctx;
    // The answer is false when the list did not take the event, for instance because it is full,
    // so the caller must not assume it was delivered.
    bool (*try_push)(const clap_output_events* list, const clap_event_header_t* event);
};
using clap_output_events_t = clap_output_events;

// Audio.
struct clap_audio_buffer {
    // One pointer for each of channel_count channels. The samples are in data32 or in data64, and
    // the reader must see which one is set; 64-bit data comes only to ports that announced
    // CLAP_AUDIO_PORT_SUPPORTS_64BITS.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // For a stereo buffer with both channels constant the mask is 3, and sample 0 of a channel
    // then tells its whole content. A plug-in that writes a changing signal must leave the bit
    // clear in its output buffer.
    uint64_t constant_mask;  // bit n: channel n holds one value throughout
};
using clap_audio_buffer_t = clap_audio_buffer;

// Each count gives the number of entries in the array it is named after, one entry per port, and
// the port's channels are counted inside the entry. Event times lie below frames_count, so a block
// can be split at them to apply a change on its exact frame.
struct clap_process {
    int64_t steady_time;
    uint32_t frames_count;
    const clap_event_transport* transport;
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};
using clap_process_t = clap_process;

using clap_process_status = int32_t;
// Zero is the error here, unlike in many C interfaces, so a plain return of 0 makes the host
// discard the block.
enum : clap_process_status {
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

// The plug-in fills this record and keeps its own instance in plugin_data, from which each
// callback recovers it. The calls nest: init, activate, start_processing, any number of process
// calls, then stop_processing, deactivate and destroy. Memory belongs in activate, since process
// runs on the audio thread.
struct clap_plugin {
    const clap_plugin_descriptor_t* desc;
    void* plugin_data;
    bool (*init)(const clap_plugin* plugin);
    void (*destroy)(const clap_plugin* plugin);
    // Until deactivate, the sample rate holds and frames_count stays within these two bounds, so
    // buffers sized for max_frames_count here need no growth in process.
    bool (*activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);
    void (*deactivate)(const clap_plugin* plugin);
    bool (*start_processing)(const clap_plugin* plugin);
    void (*stop_processing)(const clap_plugin* plugin);
    void (*reset)(const clap_plugin* plugin);
    clap_process_status (*process)(const clap_plugin* plugin, const clap_process_t* process);
    // Answers the function table for the id, such as clap_plugin_params for CLAP_EXT_PARAMS, or
    // null if the plug-in lacks the extension. The host keeps the pointer, so the table must live
    // as long as the plug-in.
    const void* (*get_extension)(const clap_plugin* plugin, const char* id);
    void (*on_main_thread)(const clap_plugin* plugin);
};
using clap_plugin_t = clap_plugin;

// Extension audio-ports.
constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
constexpr char CLAP_PORT_MONO[] = "mono";
constexpr char CLAP_PORT_STEREO[] = "stereo";
enum : uint32_t {
    CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    // The id of the port on the other side that may share its buffer. With a pair set, input and
    // output pointers can be equal, so a sample must be read before its place is written.
    clap_id in_place_pair;
};
using clap_audio_port_info_t = clap_audio_port_info;

struct clap_plugin_audio_ports {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
};
using clap_plugin_audio_ports_t = clap_plugin_audio_ports;

// Extension params.
constexpr char CLAP_EXT_PARAMS[] = "clap.params";
using clap_param_info_flags = uint32_t;
// The values are single bits to be joined with |, with gaps in the row: a stepped parameter open
// to automation has 1 + 32 = 33.
enum : clap_param_info_flags {
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    CLAP_PARAM_IS_PERIODIC = 1u << 1,
    CLAP_PARAM_IS_HIDDEN = 1u << 2,
    CLAP_PARAM_IS_READONLY = 1u << 3,
    CLAP_PARAM_IS_BYPASS = 1u << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
    CLAP_PARAM_IS_MODULATABLE = 1u << 10,
    CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
};

struct clap_param_info {
    clap_id id;
    clap_param_info_flags flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};
using clap_param_info_t = clap_param_info;

// Only get_info goes by index, from 0 to count() - 1. The other calls take the id reported there,
// so the order of the parameters may change as long as their ids stay.
struct clap_plugin_params {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // The capacity counts the terminating NUL: a buffer of 16 takes 15 characters. Text that is
    // too long must be cut, never written past the end.
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                          uint32_t out_buffer_capacity);
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                          double* out_value);
    // Carries parameter changes while no audio is processed. It does not run at the same time as
    // process, so both may share the code that applies events.
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                  const clap_output_events_t* out);
};
using clap_plugin_params_t = clap_plugin_params;

// Extension state, with the host's byte streams. read answers the bytes read,
// 0 at the end, or a negative number on error; write the bytes written, or a
// negative number on error. Either may move fewer bytes than asked.
constexpr char CLAP_EXT_STATE[] = "clap.state";

struct clap_istream {
    void* ctx;
    // A reader must loop: if 100 bytes are wanted and the first call gives 60, the next asks for
    // 40 at buffer + 60. A 0 before the count is reached means the state is cut short.
    int64_t (*read)(const clap_istream* stream, void* buffer, uint64_t size);
};
using clap_istream_t = clap_istream;

struct clap_ostream {
    void* ctx;
    // The same loop applies to writing, with the pointer moved on by the answer each time. Only
    // when the whole size has gone out may save return true.
    int64_t (*write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};
using clap_ostream_t = clap_ostream;

struct clap_plugin_state {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};
using clap_plugin_state_t = clap_plugin_state;

// Extension latency.
constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

struct clap_plugin_latency {
    uint32_t (*get)(const clap_plugin_t* plugin);
};
using clap_plugin_latency_t = clap_plugin_latency;

}  // extern "C"

// Layout checks. Both pointer widths are spelled out so that each of our three
// builds checks the layout it actually compiles; on ARM a double or a 64-bit
// integer is aligned to 8 bytes in 32-bit builds too.
#define CLAP_CHECK(record, field, lp64, ilp32)                                        \
    static_assert(offsetof(record, field) == (sizeof(void*) == 8 ? (lp64) : (ilp32)), \
                  #record "." #field " offset")
// Offsets alone would miss padding after the last field, which counts when records lie in an array
// or are copied whole.
#define CLAP_CHECK_SIZE(record, lp64, ilp32) \
    static_assert(sizeof(record) == (sizeof(void*) == 8 ? (lp64) : (ilp32)), #record " size")

static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "LP64 or ILP32 only");
// The 32-bit column rests on this. With doubles aligned to 4, as in 32-bit x86 builds on Linux,
// clap_event_param_value::value would sit at 36 instead of 40.
static_assert(alignof(double) == 8 && alignof(int64_t) == 8, "8-byte aligned doubles and 64-bit integers");

CLAP_CHECK(clap_version, major, 0, 0);
CLAP_CHECK(clap_version, minor, 4, 4);
CLAP_CHECK(clap_version, revision, 8, 8);
CLAP_CHECK_SIZE(clap_version, 12, 12);

CLAP_CHECK(clap_plugin_entry, clap_version, 0, 0);
CLAP_CHECK(clap_plugin_entry, init, 16, 12);
CLAP_CHECK(clap_plugin_entry, deinit, 24, 16);
CLAP_CHECK(clap_plugin_entry, get_factory, 32, 20);
CLAP_CHECK_SIZE(clap_plugin_entry, 40, 24);

CLAP_CHECK(clap_plugin_descriptor, clap_version, 0, 0);
CLAP_CHECK(clap_plugin_descriptor, id, 16, 12);
CLAP_CHECK(clap_plugin_descriptor, name, 24, 16);
CLAP_CHECK(clap_plugin_descriptor, vendor, 32, 20);
CLAP_CHECK(clap_plugin_descriptor, url, 40, 24);
CLAP_CHECK(clap_plugin_descriptor, manual_url, 48, 28);
CLAP_CHECK(clap_plugin_descriptor, support_url, 56, 32);
CLAP_CHECK(clap_plugin_descriptor, version, 64, 36);
CLAP_CHECK(clap_plugin_descriptor, description, 72, 40);
CLAP_CHECK(clap_plugin_descriptor, features, 80, 44);
CLAP_CHECK_SIZE(clap_plugin_descriptor, 88, 48);

CLAP_CHECK(clap_plugin_factory, get_plugin_count, 0, 0);
CLAP_CHECK(clap_plugin_factory, get_plugin_descriptor, 8, 4);
CLAP_CHECK(clap_plugin_factory, create_plugin, 16, 8);
CLAP_CHECK_SIZE(clap_plugin_factory, 24, 12);

CLAP_CHECK(clap_host, clap_version, 0, 0);
CLAP_CHECK(clap_host, host_data, 16, 12);
CLAP_CHECK(clap_host, name, 24, 16);
CLAP_CHECK(clap_host, vendor, 32, 20);
CLAP_CHECK(clap_host, url, 40, 24);
CLAP_CHECK(clap_host, version, 48, 28);
CLAP_CHECK(clap_host, get_extension, 56, 32);
CLAP_CHECK(clap_host, request_restart, 64, 36);
CLAP_CHECK(clap_host, request_process, 72, 40);
CLAP_CHECK(clap_host, request_callback, 80, 44);
CLAP_CHECK_SIZE(clap_host, 88, 48);

CLAP_CHECK(clap_event_header, size, 0, 0);
CLAP_CHECK(clap_event_header, time, 4, 4);
CLAP_CHECK(clap_event_header, space_id, 8, 8);
CLAP_CHECK(clap_event_header, type, 10, 10);
CLAP_CHECK(clap_event_header, flags, 12, 12);
CLAP_CHECK_SIZE(clap_event_header, 16, 16);

CLAP_CHECK(clap_event_param_value, header, 0, 0);
CLAP_CHECK(clap_event_param_value, param_id, 16, 16);
CLAP_CHECK(clap_event_param_value, cookie, 24, 20);
CLAP_CHECK(clap_event_param_value, note_id, 32, 24);
CLAP_CHECK(clap_event_param_value, port_index, 36, 28);
CLAP_CHECK(clap_event_param_value, channel, 38, 30);
CLAP_CHECK(clap_event_param_value, key, 40, 32);
CLAP_CHECK(clap_event_param_value, value, 48, 40);
CLAP_CHECK_SIZE(clap_event_param_value, 56, 48);

CLAP_CHECK(clap_input_events, ctx, 0, 0);
CLAP_CHECK(clap_input_events, size, 8, 4);
CLAP_CHECK(clap_input_events, get, 16, 8);
CLAP_CHECK_SIZE(clap_input_events, 24, 12);

CLAP_CHECK(clap_output_events, ctx, 0, 0);
CLAP_CHECK(clap_output_events, try_push, 8, 4);
CLAP_CHECK_SIZE(clap_output_events, 16, 8);

CLAP_CHECK(clap_audio_buffer, data32, 0, 0);
CLAP_CHECK(clap_audio_buffer, data64, 8, 4);
CLAP_CHECK(clap_audio_buffer, channel_count, 16, 8);
CLAP_CHECK(clap_audio_buffer, latency, 20, 12);
CLAP_CHECK(clap_audio_buffer, constant_mask, 24, 16);
CLAP_CHECK_SIZE(clap_audio_buffer, 32, 24);

CLAP_CHECK(clap_process, steady_time, 0, 0);
CLAP_CHECK(clap_process, frames_count, 8, 8);
CLAP_CHECK(clap_process, transport, 16, 12);
CLAP_CHECK(clap_process, audio_inputs, 24, 16);
CLAP_CHECK(clap_process, audio_outputs, 32, 20);
CLAP_CHECK(clap_process, audio_inputs_count, 40, 24);
CLAP_CHECK(clap_process, audio_outputs_count, 44, 28);
CLAP_CHECK(clap_process, in_events, 48, 32);
CLAP_CHECK(clap_process, out_events, 56, 36);
CLAP_CHECK_SIZE(clap_process, 64, 40);

CLAP_CHECK(clap_plugin, desc, 0, 0);
CLAP_CHECK(clap_plugin, plugin_data, 8, 4);
CLAP_CHECK(clap_plugin, init, 16, 8);
CLAP_CHECK(clap_plugin, destroy, 24, 12);
CLAP_CHECK(clap_plugin, activate, 32, 16);
CLAP_CHECK(clap_plugin, deactivate, 40, 20);
CLAP_CHECK(clap_plugin, start_processing, 48, 24);
CLAP_CHECK(clap_plugin, stop_processing, 56, 28);
CLAP_CHECK(clap_plugin, reset, 64, 32);
CLAP_CHECK(clap_plugin, process, 72, 36);
CLAP_CHECK(clap_plugin, get_extension, 80, 40);
CLAP_CHECK(clap_plugin, on_main_thread, 88, 44);
CLAP_CHECK_SIZE(clap_plugin, 96, 48);

// The 256 bytes of name put flags at 260 in both widths. In 64-bit builds port_type moves from 268
// to 272, and the end at 284 is rounded up to 288.
CLAP_CHECK(clap_audio_port_info, id, 0, 0);
CLAP_CHECK(clap_audio_port_info, name, 4, 4);
CLAP_CHECK(clap_audio_port_info, flags, 260, 260);
CLAP_CHECK(clap_audio_port_info, channel_count, 264, 264);
CLAP_CHECK(clap_audio_port_info, port_type, 272, 268);
CLAP_CHECK(clap_audio_port_info, in_place_pair, 280, 272);
CLAP_CHECK_SIZE(clap_audio_port_info, 288, 276);

CLAP_CHECK(clap_plugin_audio_ports, count, 0, 0);
CLAP_CHECK(clap_plugin_audio_ports, get, 8, 4);
CLAP_CHECK_SIZE(clap_plugin_audio_ports, 16, 8);

// Both widths end at 1320 by different ways: the 4-byte cookie moves name and module forward by 4,
// and padding before min_value, from 1292 to 1296, makes up for it.
CLAP_CHECK(clap_param_info, id, 0, 0);
CLAP_CHECK(clap_param_info, flags, 4, 4);
CLAP_CHECK(clap_param_info, cookie, 8, 8);
CLAP_CHECK(clap_param_info, name, 16, 12);
CLAP_CHECK(clap_param_info, module, 272, 268);
CLAP_CHECK(clap_param_info, min_value, 1296, 1296);
CLAP_CHECK(clap_param_info, max_value, 1304, 1304);
CLAP_CHECK(clap_param_info, default_value, 1312, 1312);
CLAP_CHECK_SIZE(clap_param_info, 1320, 1320);

CLAP_CHECK(clap_plugin_params, count, 0, 0);
CLAP_CHECK(clap_plugin_params, get_info, 8, 4);
CLAP_CHECK(clap_plugin_params, get_value, 16, 8);
CLAP_CHECK(clap_plugin_params, value_to_text, 24, 12);
CLAP_CHECK(clap_plugin_params, text_to_value, 32, 16);
CLAP_CHECK(clap_plugin_params, flush, 40, 20);
CLAP_CHECK_SIZE(clap_plugin_params, 48, 24);

CLAP_CHECK(clap_istream, ctx, 0, 0);
CLAP_CHECK(clap_istream, read, 8, 4);
CLAP_CHECK_SIZE(clap_istream, 16, 8);
CLAP_CHECK(clap_ostream, ctx, 0, 0);
CLAP_CHECK(clap_ostream, write, 8, 4);
CLAP_CHECK_SIZE(clap_ostream, 16, 8);

CLAP_CHECK(clap_plugin_state, save, 0, 0);
CLAP_CHECK(clap_plugin_state, load, 8, 4);
CLAP_CHECK_SIZE(clap_plugin_state, 16, 8);

CLAP_CHECK(clap_plugin_latency, get, 0, 0);
CLAP_CHECK_SIZE(clap_plugin_latency, 8, 4);

#undef CLAP_CHECK
#undef CLAP_CHECK_SIZE
