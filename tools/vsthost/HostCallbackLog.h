// The host side of the callback a VST 2 plug-in calls: every call is recorded
// in order, and the few requests a test or the offline host cares about are
// answered as configured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "interfaces/Vst2.h"

namespace vsthost {

// One call the plug-in made to the host, with its arguments as passed.
struct HostCall {
    AEffect* effect;
    int32_t opcode;
    int32_t index;
    VstIntPtr value;
    void* ptr;
    float opt;
};

class HostCallbackLog {
public:
    // Answer to audioMasterVersion; 0 is how a host says it cannot take plug-ins.
    VstIntPtr versionAnswer = kVstVersion;
    // Answer to audioMasterGetTime: the address of this record, or null when empty.
    // The plug-in reads it during the call, so it may be changed between blocks.
    std::optional<VstTimeInfo> timeInfo;
    // Answers to audioMasterGetSampleRate and audioMasterGetBlockSize.
    float sampleRate = 44100.0f;
    int32_t blockSize = 128;

    // Every call so far, oldest first. The log grows with each call (one
    // audioMasterGetTime per block for most plug-ins); clear() it when long runs
    // need no history.
    const std::vector<HostCall>& calls() const { return calls_; }
    // The calls with this opcode, oldest first.
    std::vector<HostCall> callsWith(int32_t opcode) const;
    // How many calls had this opcode.
    size_t count(int32_t opcode) const;
    // Forgets the recorded calls; the configured answers stay.
    void clear() { calls_.clear(); }
    // Room for this many calls, so that recording them takes no allocation.
    void reserve(size_t calls) { calls_.reserve(calls); }

    // Records one call and returns the configured answer (0 for every request
    // not configured above).
    VstIntPtr handle(const HostCall& call);

    // The audioMasterCallback to give a plug-in. It finds its log through the
    // record's resvd1 field (which belongs to the host, see attach), or, for
    // calls made while the entry function runs, through EntryScope.
    static VstIntPtr callback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                              float opt);

    // Makes calls through this record reach `log` from now on.
    static void attach(AEffect& effect, HostCallbackLog& log);

    // While alive, calls on this thread that carry no attached record (as during
    // a plug-in's entry function) are recorded in `log`. Nests.
    class EntryScope {
    public:
        explicit EntryScope(HostCallbackLog& log);
        ~EntryScope();
        EntryScope(const EntryScope&) = delete;
        EntryScope& operator=(const EntryScope&) = delete;

    private:
        HostCallbackLog* previous_;
    };

private:
    std::vector<HostCall> calls_;
};

}  // namespace vsthost
