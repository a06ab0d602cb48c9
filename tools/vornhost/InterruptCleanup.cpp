#include "InterruptCleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ToolError.h"

namespace vornhost {

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Outputs open at once: an audio file and a state file, with room to spare.
constexpr int kSlots = 4;

struct Slot {
    char path[PATH_MAX];
    volatile sig_atomic_t used;
};
Slot slots[kSlots];

extern "C" void removeAndDie(int signal) {
    for (const Slot& slot : slots)
        if (slot.used) unlink(slot.path);
    // Pending until the handler returns and unblocks it, then fatal.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Once per process; a signal the process was started ignoring (nohup) stays ignored.
void installHandlers() {
    static const bool installed = [] {
        for (const int signal : kCaughtSignals) {
            struct sigaction previous {};
            sigaction(signal, nullptr, &previous);
            if (previous.sa_handler == SIG_IGN) continue;
            struct sigaction action {};
            action.sa_handler = removeAndDie;
            sigemptyset(&action.sa_mask);
            for (const int other : kCaughtSignals) sigaddset(&action.sa_mask, other);
            sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

// Keeps the handler out while a slot changes.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t caught;
        sigemptyset(&caught);
        for (const int signal : kCaughtSignals) sigaddset(&caught, signal);
        pthread_sigmask(SIG_BLOCK, &caught, &previous_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

}  // namespace

InterruptCleanup::InterruptCleanup(const std::string& path) {
    // Absolute, so that a change of working directory does not move it.
    const std::string absolute = std::filesystem::absolute(path).string();
    if (absolute.size() >= PATH_MAX) throw fileError("the path '" + path + "' is too long");
    installHandlers();
    const SignalsBlocked blocked;
    for (slot_ = 0; slot_ < kSlots; ++slot_) {
        if (slots[slot_].used) continue;
        std::memcpy(slots[slot_].path, absolute.c_str(), absolute.size() + 1);
        slots[slot_].used = 1;
        return;
    }
    throw ToolError(ExitCode::Failure, "more than " + std::to_string(kSlots) + " outputs open at once");
}

InterruptCleanup::~InterruptCleanup() {
    const SignalsBlocked blocked;
    slots[slot_].used = 0;
}

}  // namespace vornhost
