// Outputs in the making are removed when vornhost is interrupted (Ctrl-C,
// kill, a closed terminal) instead of being left behind half written. A
// signal handler unlinks the files registered here, whose paths are copied
// in advance so that the handler only calls unlink, then ends the process by
// the same signal with its default action, as if it had not been caught.
#pragma once

#include <string>

namespace vornhost {

class InterruptCleanup {
public:
    // Registers `path` for removal on SIGINT, SIGTERM or SIGHUP until this
    // object goes. Throws a ToolError when the path is too long to keep.
    explicit InterruptCleanup(const std::string& path);
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

private:
    int slot_;
};

}  // namespace vornhost
