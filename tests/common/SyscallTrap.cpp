#include "tests/common/SyscallTrap.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace syscalls {

namespace {

// Filled by the SIGSYS handler of the trapped thread.
std::atomic<int> trappedCalls{0};
std::atomic<int> firstTrappedCall{-1};

void onTrappedCall(int, siginfo_t* info, void*) {
    int expected = -1;
    firstTrappedCall.compare_exchange_strong(expected, info->si_syscall);
    trappedCalls.fetch_add(1);
}

struct Run {
    void (*work)(void*);
    void* argument;
    bool filtered = false;
};

void* runFiltered(void* argument) {
    auto* run = static_cast<Run*>(argument);
    // The thread's heap arena is set up by its first allocation, with system
    // calls: made here, so that an allocation on the work's path (which the
    // allocation counter reports) is not taken for a call, nor crashes.
    void* volatile first = std::malloc(1);
    std::free(first);
    // Allowed: the return from the trap's signal handler, and the raw exit
    // below. Everything else traps, is counted and does not happen.
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigreturn, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_exit, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        return nullptr;  // not filtered: the thread may end normally
    }
    run->filtered = true;
    run->work(run->argument);
    // Leaving through the C library would make system calls of its own; the
    // kernel still wakes pthread_join.
    syscall(SYS_exit, 0);
    return nullptr;
}

}  // namespace

TrapResult runTrapped(void (*work)(void*), void* argument) {
    trappedCalls = 0;
    firstTrappedCall = -1;
    struct sigaction action {};
    action.sa_sigaction = onTrappedCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    if (sigaction(SIGSYS, &action, &previous) != 0) return {false, 0, -1};

    Run run{work, argument};
    pthread_t thread;
    if (pthread_create(&thread, nullptr, runFiltered, &run) != 0) {
        sigaction(SIGSYS, &previous, nullptr);
        return {false, 0, -1};
    }
    pthread_join(thread, nullptr);
    sigaction(SIGSYS, &previous, nullptr);
    return {run.filtered, trappedCalls.load(), firstTrappedCall.load()};
}

}  // namespace syscalls
