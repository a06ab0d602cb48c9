// A small CLAP host for the tests: the built vornout.clap loaded with dlopen,
// instances made through its factory, blocks with parameter events, and the
// state through byte streams. Calls go straight through to the plug-in;
// nothing is checked beyond what a careful host checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/Clap.h"

namespace claptest {

constexpr char kPluginId[] = "com.tamberlyn.vornout";

// A loaded .clap file: dlopen, clap_entry, init; deinit and dlclose at the end.
class ClapLibrary {
public:
    // Throws std::runtime_error when the file does not load or init fails.
    explicit ClapLibrary(const std::string& path);
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const clap_plugin_entry_t& entry() const { return *entry_; }
    // The plug-in factory; throws when the entry offers none.
    const clap_plugin_factory_t& factory() const;

private:
    void* handle_;
    const clap_plugin_entry_t* entry_;
};

// The built vornout.clap, loaded once per test binary.
const ClapLibrary& clapPlugin();

// Events a host passes for one block or one flush, in the order added.
class EventList {
public:
    // A parameter value event for every note, port, channel and key.
    void paramValue(uint32_t time, clap_id id, double value);
    // Any event as raw bytes, for events that are not parameter values or
    // are malformed. `bytes` starts with the header.
    void raw(const std::vector<uint8_t>& bytes);
    // A null entry where an event should be.
    void null();

    const clap_input_events_t* list() const { return &list_; }

private:
    static uint32_t size(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index);

    std::vector<std::vector<uint8_t>> events_;  // empty for a null entry
    clap_input_events_t list_{this, size, get};
};

// One instance, created and initialised with a host record of the test's own;
// deactivated and destroyed at the end.
class ClapInstance {
public:
    ClapInstance();
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const clap_plugin_t& plugin() const { return *plugin_; }
    template <typename Extension>
    const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
    }

    bool activate(double sampleRate, uint32_t maxFrames);
    void deactivate();

    // One block of stereo audio: `in` and `out` hold two channel pointers each
    // (the same ones for in place). Null arrays pass no port at all.
    clap_process_status process(float** in, float** out, uint32_t frames, const EventList* events = nullptr);

    // Parameters by id.
    clap_id paramId(const std::string& name) const;  // CLAP_INVALID_ID when there is none
    double value(clap_id id) const;
    std::string text(clap_id id, double value) const;
    bool textToValue(clap_id id, const char* text, double* value) const;
    void flush(const EventList& events) const;

    // State through streams that move at most `step` bytes a call.
    bool save(std::vector<uint8_t>& bytes, size_t step = SIZE_MAX) const;
    bool load(const std::vector<uint8_t>& bytes, size_t step = SIZE_MAX) const;

private:
    clap_host_t host_;
    const clap_plugin_t* plugin_;
    const clap_plugin_params_t* params_;
    const clap_plugin_state_t* state_;
    bool active_ = false;
};

}  // namespace claptest
