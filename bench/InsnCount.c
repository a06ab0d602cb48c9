// A qemu-user TCG plug-in that counts the guest instructions a program runs:
//
//   qemu-aarch64 -plugin insn_count.so PROGRAM ...
//
// On exit it prints every instruction run. Between a start and a stop mark
// from the program it also counts the instructions run outside the program's
// own code (in the libraries it loaded: a plug-in, libc, libm), and prints
// that count at each stop mark. A mark is a system call whose first two
// arguments are kMarkTag and the mark, whatever the call's number
// (bench/BlockCount.cpp makes them with getppid, which takes no arguments).
// The count is of instructions executed, the same on every run, unlike time.
//
// qemu ships no header for plug-ins on Debian 12: these are our own
// declarations of its plug-in interface, version 1.
#include <inttypes.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_info_t;
struct qemu_plugin_tb;

enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_vcpu_syscall_cb_t)(qemu_plugin_id_t id, unsigned int vcpu_index, int64_t num,
                                              uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5,
                                              uint64_t a6, uint64_t a7, uint64_t a8);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op, void* ptr,
                                              uint64_t imm);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_syscall_cb_t cb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
uint64_t qemu_plugin_tb_vaddr(const struct qemu_plugin_tb* tb);
// The program's executable segments (user-mode emulation).
uint64_t qemu_plugin_start_code(void);
uint64_t qemu_plugin_end_code(void);
void qemu_plugin_outs(const char* string);

#define EXPORTED __attribute__((visibility("default")))

EXPORTED int qemu_plugin_version = 1;

// "vcnt": fits the first argument of a 32-bit guest's system call.
enum { kMarkTag = 0x76636e74, kMarkStart = 1, kMarkStop = 2 };

// One virtual CPU: the programs counted run one thread.
static uint64_t all_instructions;
static uint64_t outside_program;
static uint64_t outside_program_at_start;
static bool marked;

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
    (void)id;
    const uint64_t instructions = qemu_plugin_tb_n_insns(tb);
    const uint64_t address = qemu_plugin_tb_vaddr(tb);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &all_instructions, instructions);
    if (address < qemu_plugin_start_code() || address >= qemu_plugin_end_code()) {
        qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &outside_program,
                                                 instructions);
    }
}

static void on_syscall(qemu_plugin_id_t id, unsigned int vcpu_index, int64_t num, uint64_t tag, uint64_t mark,
                       uint64_t a3, uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8) {
    (void)id, (void)vcpu_index, (void)num, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8;
    if (tag != kMarkTag) return;
    if (mark == kMarkStart) {
        outside_program_at_start = outside_program;
        marked = true;
    } else if (mark == kMarkStop && marked) {
        char line[96];
        snprintf(line, sizeof line,
                 "insn_count: %" PRIu64 " instructions outside the program between the marks\n",
                 outside_program - outside_program_at_start);
        qemu_plugin_outs(line);
        marked = false;
    }
}

static void on_exit(qemu_plugin_id_t id, void* userdata) {
    (void)id, (void)userdata;
    char line[96];
    snprintf(line, sizeof line, "insn_count: %" PRIu64 " instructions in all\n", all_instructions);
    qemu_plugin_outs(line);
}

EXPORTED int qemu_plugin_install(qemu_plugin_id_t id, const struct qemu_info_t* info, int argc, char** argv) {
    (void)info, (void)argv;
    if (argc != 0) {
        qemu_plugin_outs("insn_count: takes no arguments\n");
        return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_vcpu_syscall_cb(id, on_syscall);
    qemu_plugin_register_atexit_cb(id, on_exit, NULL);
    return 0;
}
