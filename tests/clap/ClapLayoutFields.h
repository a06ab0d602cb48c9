// Every record of interfaces/Clap.h with every field, and every number it
// names, as one list that a translation unit expands against its own
// declarations: ours in OurClapLayout.cpp, the reference headers in
// ReferenceClapLayout.cpp. RECORD(name) gives the record's size,
// FIELD(name, field) a field's offset, VALUE(name) a constant's value.
#pragma once

#include <cstddef>
#include <vector>

// clang-format off
#define CLAP_LAYOUT_RECORDS(RECORD, FIELD, VALUE)      \
    RECORD(clap_version)                               \
    FIELD(clap_version, major)                         \
    FIELD(clap_version, minor)                         \
    FIELD(clap_version, revision)                      \
    RECORD(clap_plugin_entry)                          \
    FIELD(clap_plugin_entry, clap_version)             \
    FIELD(clap_plugin_entry, init)                     \
    FIELD(clap_plugin_entry, deinit)                   \
    FIELD(clap_plugin_entry, get_factory)              \
    RECORD(clap_plugin_descriptor)                     \
    FIELD(clap_plugin_descriptor, clap_version)        \
    FIELD(clap_plugin_descriptor, id)                  \
    FIELD(clap_plugin_descriptor, name)                \
    FIELD(clap_plugin_descriptor, vendor)              \
    FIELD(clap_plugin_descriptor, url)                 \
    FIELD(clap_plugin_descriptor, manual_url)          \
    FIELD(clap_plugin_descriptor, support_url)         \
    FIELD(clap_plugin_descriptor, version)             \
    FIELD(clap_plugin_descriptor, description)         \
    FIELD(clap_plugin_descriptor, features)            \
    RECORD(clap_plugin_factory)                        \
    FIELD(clap_plugin_factory, get_plugin_count)       \
    FIELD(clap_plugin_factory, get_plugin_descriptor)  \
    FIELD(clap_plugin_factory, create_plugin)          \
    RECORD(clap_host)                                  \
    FIELD(clap_host, clap_version)                     \
    FIELD(clap_host, host_data)                        \
    FIELD(clap_host, name)                             \
    FIELD(clap_host, vendor)                           \
    FIELD(clap_host, url)                              \
    FIELD(clap_host, version)                          \
    FIELD(clap_host, get_extension)                    \
    FIELD(clap_host, request_restart)                  \
    FIELD(clap_host, request_process)                  \
    FIELD(clap_host, request_callback)                 \
    RECORD(clap_event_header)                          \
    FIELD(clap_event_header, size)                     \
    FIELD(clap_event_header, time)                     \
    FIELD(clap_event_header, space_id)                 \
    FIELD(clap_event_header, type)                     \
    FIELD(clap_event_header, flags)                    \
    RECORD(clap_event_param_value)                     \
    FIELD(clap_event_param_value, header)              \
    FIELD(clap_event_param_value, param_id)            \
    FIELD(clap_event_param_value, cookie)              \
    FIELD(clap_event_param_value, note_id)             \
    FIELD(clap_event_param_value, port_index)          \
    FIELD(clap_event_param_value, channel)             \
    FIELD(clap_event_param_value, key)                 \
    FIELD(clap_event_param_value, value)               \
    RECORD(clap_input_events)                          \
    FIELD(clap_input_events, ctx)                      \
    FIELD(clap_input_events, size)                     \
    FIELD(clap_input_events, get)                      \
    RECORD(clap_output_events)                         \
    FIELD(clap_output_events, ctx)                     \
    FIELD(clap_output_events, try_push)                \
    RECORD(clap_audio_buffer)                          \
    FIELD(clap_audio_buffer, data32)                   \
    FIELD(clap_audio_buffer, data64)                   \
    FIELD(clap_audio_buffer, channel_count)            \
    FIELD(clap_audio_buffer, latency)                  \
    FIELD(clap_audio_buffer, constant_mask)            \
    RECORD(clap_process)                               \
    FIELD(clap_process, steady_time)                   \
    FIELD(clap_process, frames_count)                  \
    FIELD(clap_process, transport)                     \
    FIELD(clap_process, audio_inputs)                  \
    FIELD(clap_process, audio_outputs)                 \
    FIELD(clap_process, audio_inputs_count)            \
    FIELD(clap_process, audio_outputs_count)           \
    FIELD(clap_process, in_events)                     \
    FIELD(clap_process, out_events)                    \
    RECORD(clap_plugin)                                \
    FIELD(clap_plugin, desc)                           \
    FIELD(clap_plugin, plugin_data)                    \
    FIELD(clap_plugin, init)                           \
    FIELD(clap_plugin, destroy)                        \
    FIELD(clap_plugin, activate)                       \
    FIELD(clap_plugin, deactivate)                     \
    FIELD(clap_plugin, start_processing)               \
    FIELD(clap_plugin, stop_processing)                \
    FIELD(clap_plugin, reset)                          \
    FIELD(clap_plugin, process)                        \
    FIELD(clap_plugin, get_extension)                  \
    FIELD(clap_plugin, on_main_thread)                 \
    RECORD(clap_audio_port_info)                       \
    FIELD(clap_audio_port_info, id)                    \
    FIELD(clap_audio_port_info, name)                  \
    FIELD(clap_audio_port_info, flags)                 \
    FIELD(clap_audio_port_info, channel_count)         \
    FIELD(clap_audio_port_info, port_type)             \
    FIELD(clap_audio_port_info, in_place_pair)         \
    RECORD(clap_plugin_audio_ports)                    \
    FIELD(clap_plugin_audio_ports, count)              \
    FIELD(clap_plugin_audio_ports, get)                \
    RECORD(clap_param_info)                            \
    FIELD(clap_param_info, id)                         \
    FIELD(clap_param_info, flags)                      \
    FIELD(clap_param_info, cookie)                     \
    FIELD(clap_param_info, name)                       \
    FIELD(clap_param_info, module)                     \
    FIELD(clap_param_info, min_value)                  \
    FIELD(clap_param_info, max_value)                  \
    FIELD(clap_param_info, default_value)              \
    RECORD(clap_plugin_params)                         \
    FIELD(clap_plugin_params, count)                   \
    FIELD(clap_plugin_params, get_info)                \
    FIELD(clap_plugin_params, get_value)               \
    FIELD(clap_plugin_params, value_to_text)           \
    FIELD(clap_plugin_params, text_to_value)           \
    FIELD(clap_plugin_params, flush)                   \
    RECORD(clap_istream)                               \
    FIELD(clap_istream, ctx)                           \
    FIELD(clap_istream, read)                          \
    RECORD(clap_ostream)                               \
    FIELD(clap_ostream, ctx)                           \
    FIELD(clap_ostream, write)                         \
    RECORD(clap_plugin_state)                          \
    FIELD(clap_plugin_state, save)                     \
    FIELD(clap_plugin_state, load)                     \
    RECORD(clap_plugin_latency)                        \
    FIELD(clap_plugin_latency, get)                    \
    VALUE(CLAP_INVALID_ID)                             \
    VALUE(CLAP_NAME_SIZE)                              \
    VALUE(CLAP_PATH_SIZE)                              \
    VALUE(CLAP_CORE_EVENT_SPACE_ID)                    \
    VALUE(CLAP_EVENT_NOTE_ON)                          \
    VALUE(CLAP_EVENT_NOTE_OFF)                         \
    VALUE(CLAP_EVENT_NOTE_CHOKE)                       \
    VALUE(CLAP_EVENT_NOTE_END)                         \
    VALUE(CLAP_EVENT_NOTE_EXPRESSION)                  \
    VALUE(CLAP_EVENT_PARAM_VALUE)                      \
    VALUE(CLAP_EVENT_PARAM_MOD)                        \
    VALUE(CLAP_EVENT_PARAM_GESTURE_BEGIN)              \
    VALUE(CLAP_EVENT_PARAM_GESTURE_END)                \
    VALUE(CLAP_EVENT_TRANSPORT)                        \
    VALUE(CLAP_EVENT_MIDI)                             \
    VALUE(CLAP_EVENT_MIDI_SYSEX)                       \
    VALUE(CLAP_EVENT_MIDI2)                            \
    VALUE(CLAP_PROCESS_ERROR)                          \
    VALUE(CLAP_PROCESS_CONTINUE)                       \
    VALUE(CLAP_PROCESS_CONTINUE_IF_NOT_QUIET)          \
    VALUE(CLAP_PROCESS_TAIL)                           \
    VALUE(CLAP_PROCESS_SLEEP)                          \
    VALUE(CLAP_AUDIO_PORT_IS_MAIN)                     \
    VALUE(CLAP_AUDIO_PORT_SUPPORTS_64BITS)             \
    VALUE(CLAP_AUDIO_PORT_PREFERS_64BITS)              \
    VALUE(CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE) \
    VALUE(CLAP_PARAM_IS_STEPPED)                       \
    VALUE(CLAP_PARAM_IS_PERIODIC)                      \
    VALUE(CLAP_PARAM_IS_HIDDEN)                        \
    VALUE(CLAP_PARAM_IS_READONLY)                      \
    VALUE(CLAP_PARAM_IS_BYPASS)                        \
    VALUE(CLAP_PARAM_IS_AUTOMATABLE)                   \
    VALUE(CLAP_PARAM_IS_MODULATABLE)                   \
    VALUE(CLAP_PARAM_REQUIRES_PROCESS)
// clang-format on

#define CLAP_LAYOUT_SIZE(record) {#record, "", sizeof(record)},
// The # operator quotes its operand without macro-expanding it, so the strings hold the names just
// as the list spells them, whatever either set of headers does with those names. offsetof needs
// the complete record in scope, and a field spelled differently in one set of declarations stops
// that translation unit from compiling instead of giving a wrong entry. FIELD(clap_version, minor)
// becomes {"clap_version", "minor", offsetof(clap_version, minor)}, and with a four-byte major in
// front the number is 4. The trailing comma separates it from the next entry.
#define CLAP_LAYOUT_OFFSET(record, field) {#record, #field, offsetof(record, field)},
// The name is quoted unexpanded while the cast sees its value, so this works alike for a constant
// that is a macro and for one that is an enumerator. The "=" can be no C++ identifier, so it
// cannot collide with a field's name. The cast lets a negative constant into the braces, where the
// implicit conversion would be a narrowing error. It also keeps signedness apart where size_t has
// 64 bits: an unsigned 32-bit 0xFFFFFFFF stays 4294967295, while an int of -1 becomes
// 18446744073709551615.
#define CLAP_LAYOUT_VALUE(name) {#name, "=", static_cast<size_t>(name)},
// Expands to a run of braced entries, each ending in a comma, for use between the braces of a
// LayoutEntry list; C++ allows the comma after the last one. The three helper names are passed
// without parentheses, so they are expanded only once the list's body calls them. sizeof and
// offsetof are therefore worked out against the declarations visible where this macro is used,
// which must come before that point. The entries follow the list's order, so two expansions put
// the same item at the same index.
#define CLAP_LAYOUT_ENTRIES CLAP_LAYOUT_RECORDS(CLAP_LAYOUT_SIZE, CLAP_LAYOUT_OFFSET, CLAP_LAYOUT_VALUE)

namespace claptest {

// One size (field empty) or one field offset, in bytes, or one constant's
// value (field "=").
struct LayoutEntry {
    // For a constant this holds the constant's own name, since it belongs to no record. The macros
    // above fill it with a string literal, which lives as long as the program, so entries can be
    // copied and returned without owning anything. Equal names from two translation units may sit
    // at different addresses: compare the text, as the test does with ASSERT_STREQ, and not the
    // pointers.
    const char* record;
    // Must not be null, because the test builds a std::string from it; a size uses the empty
    // string instead. The test also picks its failure text by this field, giving for example
    // "clap_version size", "clap_version.major" or "CLAP_NAME_SIZE value".
    const char* field;
    // Offsets are needed beside sizes: if data32 and data64, two pointers, changed places in
    // clap_audio_buffer, its size would stay the same but both offsets would differ. The number
    // says nothing about a field's type, so two types of equal size and alignment give equal
    // entries. A mismatch here is reported and the test goes on to the next entry, whereas a
    // mismatch in the names ends it, as the pairs after that would no longer belong together.
    size_t bytes;
};

// The test pairs this with referenceLayout() index by index, after checking that both have the
// same length, so the two must list the same items in the same order. Filling both from
// CLAP_LAYOUT_ENTRIES ensures that, and a new record, field or constant then needs adding only to
// the list, provided both sets of declarations have it.
std::vector<LayoutEntry> ourLayout();
// Empty when the reference headers were not found at build time.
std::vector<LayoutEntry> referenceLayout();

}  // namespace claptest
