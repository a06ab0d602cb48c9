// Runs work on a thread of its own under a seccomp filter that traps every
// system call but the signal return and the thread's final exit: each trapped
// call is counted and does not happen. A plug-in's audio path must make none,
// since any may wait on other threads or the kernel for an unbounded time.
#pragma once

namespace syscalls {

struct TrapResult {
    bool filtered;  // false where seccomp filters are not available: nothing was run
    int calls;      // system calls the work tried
    int firstCall;  // the number of the first one, -1 for none
};

// Blocks until the thread is done. `work` must neither return through the C
// library nor rely on a system call succeeding.
TrapResult runTrapped(void (*work)(void*), void* argument);

template <class Work>
TrapResult runTrapped(Work& work) {
    return runTrapped([](void* w) { (*static_cast<Work*>(w))(); }, &work);
}

}  // namespace syscalls
