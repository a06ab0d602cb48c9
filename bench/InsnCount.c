// A qemu-user TCG plug-in that counts the guest instructions a program runs:
//
//   qemu-aarch64 -plugin insn_count.so PROGRAM ...
//
// On exit it prints every instruction run. Between a start and a stop mark
// from the program it also counts the instructions of one library the program
// loaded (the plug-in under test) and of the other libraries' code that this
// library calls (libc, libm, the loader), and prints that count at each stop
// mark. Library code is the caller's: whatever runs outside both the program
// and the library counts for whichever of the two ran last, so the program's
// own calls into libc (its memmove, its integer conversions) stay out, and a
// call from the library back into the program (a host callback) is the
// program's. A mark is a system call whose first two arguments are kMarkTag
// and the mark, whatever the call's number (bench/BlockCount.cpp makes them
// with getppid, which takes no arguments); a start mark's next two are the
// first and the end address of the library's code. The count is of
// instructions executed, the same on every run, unlike time.
//
// With the argument blocks=on (-plugin insn_count.so,blocks=on) it also
// prints, at the stop mark, every translated block of the library that ran
// between the marks, as its offset from the library's first instruction and
// the instructions it ran there, and the instructions of the other libraries'
// code that the library called: bench/iprofile.sh sums them by function.
//
// qemu ships no header for plug-ins on Debian 12: these are our own
// declarations of its plug-in interface, version 1.
#include <inttypes.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_info_t;
struct qemu_plugin_tb;

enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS };

typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_vcpu_syscall_cb_t)(qemu_plugin_id_t id, unsigned int vcpu_index, int64_t num,
                                              uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5,
                                              uint64_t a6, uint64_t a7, uint64_t a8);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op, void* ptr,
                                              uint64_t imm);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb* tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          enum qemu_plugin_cb_flags flags, void* userdata);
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
static uint64_t counted;
static bool marked;
static uint64_t library_start, library_end;  // the counted library's code
static bool library_ran_last;                // rather than the program

// A translated block: where it starts, how many instructions it holds, and,
// for the listing, how many of them it ran between the marks. Kept in a list
// for the listing, never freed: qemu may run a block as long as it lives.
struct block {
    uint64_t address;
    uint64_t instructions;
    uint64_t counted;
    struct block* next;
};
static struct block* blocks;
static bool listing;
static uint64_t called;  // instructions of other libraries' code the library called

static void on_block(unsigned int vcpu_index, void* userdata) {
    (void)vcpu_index;
    if (!marked) return;
    struct block* b = userdata;
    const bool inLibrary = b->address >= library_start && b->address < library_end;
    if (inLibrary) {
        library_ran_last = true;
    } else if (b->address >= qemu_plugin_start_code() && b->address < qemu_plugin_end_code()) {
        library_ran_last = false;
    }
    if (!library_ran_last) return;
    counted += b->instructions;
    if (inLibrary) {
        b->counted += b->instructions;
    } else {
        called += b->instructions;
    }
}

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
    (void)id;
    struct block* b = malloc(sizeof *b);  // lives as long as qemu may run the block
    if (!b) return;
    b->address = qemu_plugin_tb_vaddr(tb);
    b->instructions = qemu_plugin_tb_n_insns(tb);
    b->counted = 0;
    b->next = blocks;
    blocks = b;
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &all_instructions,
                                             b->instructions);
    qemu_plugin_register_vcpu_tb_exec_cb(tb, on_block, QEMU_PLUGIN_CB_NO_REGS, b);
}

static void list(void) {
    char line[96];
    for (const struct block* b = blocks; b; b = b->next) {
        if (b->counted == 0) continue;
        snprintf(line, sizeof line, "insn_count: block %" PRIx64 " %" PRIu64 "\n", b->address - library_start,
                 b->counted);
        qemu_plugin_outs(line);
    }
    snprintf(line, sizeof line, "insn_count: called %" PRIu64 "\n", called);
    qemu_plugin_outs(line);
}

static void on_syscall(qemu_plugin_id_t id, unsigned int vcpu_index, int64_t num, uint64_t tag, uint64_t mark,
                       uint64_t start, uint64_t end, uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8) {
    (void)id, (void)vcpu_index, (void)num, (void)a5, (void)a6, (void)a7, (void)a8;
    if (tag != kMarkTag) return;
    if (mark == kMarkStart) {
        counted = 0;
        called = 0;
        for (struct block* b = blocks; b; b = b->next) b->counted = 0;
        library_start = start;
        library_end = end;
        library_ran_last = false;  // the mark is the program's
        marked = true;
    } else if (mark == kMarkStop && marked) {
        char line[96];
        snprintf(line, sizeof line, "insn_count: %" PRIu64 " instructions of the library between the marks\n",
                 counted);
        qemu_plugin_outs(line);
        if (listing) list();
        marked = false;
    }
}

static void at_exit(qemu_plugin_id_t id, void* userdata) {
    (void)id, (void)userdata;
    char line[96];
    snprintf(line, sizeof line, "insn_count: %" PRIu64 " instructions in all\n", all_instructions);
    qemu_plugin_outs(line);
}

EXPORTED int qemu_plugin_install(qemu_plugin_id_t id, const struct qemu_info_t* info, int argc, char** argv) {
    (void)info;
    listing = argc == 1 && strcmp(argv[0], "blocks=on") == 0;
    if (argc != 0 && !listing) {
        qemu_plugin_outs("insn_count: takes no argument but \"blocks=on\"\n");
        return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_vcpu_syscall_cb(id, on_syscall);
    qemu_plugin_register_atexit_cb(id, at_exit, NULL);
    return 0;
}
