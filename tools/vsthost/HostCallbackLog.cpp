/*
 * Records the calls a plug-in makes to its host and answers a few of them from configured values.
 * The static callback gets no log as an argument, so it takes the address that attach stored in
 * the effect's resvd1, or else the thread's entryLog. An EntryScope sets that one for the time
 * when no record is attached yet.
 */
#include "vsthost/HostCallbackLog.h"

#include <algorithm>

namespace vsthost {

namespace {

// The log of the entry function running on this thread, if any.
thread_local HostCallbackLog* entryLog = nullptr;

}  // namespace

std::vector<HostCall> HostCallbackLog::callsWith(int32_t opcode) const {
    std::vector<HostCall> found;
    for (const HostCall& call : calls_) {
        if (call.opcode == opcode) found.push_back(call);
    }
    return found;
}

size_t HostCallbackLog::count(int32_t opcode) const {
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                             [opcode](const HostCall& c) { return c.opcode == opcode; }));
}

VstIntPtr HostCallbackLog::handle(const HostCall& call) {
    calls_.push_back(call);
    switch (call.opcode) {
        case audioMasterVersion:
            return versionAnswer;
        case audioMasterGetTime:
            return timeInfo ? reinterpret_cast<VstIntPtr>(&*timeInfo) : 0;
        case audioMasterGetSampleRate:
            return static_cast<VstIntPtr>(sampleRate);
        case audioMasterGetBlockSize:
            return blockSize;
        default:
            return 0;
    }
}

VstIntPtr HostCallbackLog::callback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value,
                                    void* ptr, float opt) {
    HostCallbackLog* log = entryLog;
    if (effect != nullptr && effect->resvd1 != 0) log = reinterpret_cast<HostCallbackLog*>(effect->resvd1);
    // A call that leads to no log is answered with 0 and leaves no trace.
    if (log == nullptr) return 0;
    return log->handle(HostCall{effect, opcode, index, value, ptr, opt});
}

void HostCallbackLog::attach(AEffect& effect, HostCallbackLog& log) {
    // Only the address is kept, so the log must outlive the calls made through this record and
    // must not move.
    effect.resvd1 = reinterpret_cast<VstIntPtr>(&log);
}

HostCallbackLog::EntryScope::EntryScope(HostCallbackLog& log) : previous_(entryLog) {
    entryLog = &log;
}

HostCallbackLog::EntryScope::~EntryScope() {
    // Restoring the previous log rather than null lets an outer scope go on recording after an
    // inner one ends.
    entryLog = previous_;
}

}  // namespace vsthost
