// Flush-to-zero for the length of one block. Subnormal results cost hundreds of
// cycles each on many processors, and decaying filter states produce them all the
// time; flushed to zero they cost nothing and are inaudible. ARM's flush mode
// also reads subnormal inputs as zero; x86_64 needs a second bit for that
// (denormals are zero), which it sets too, so that every architecture gives the
// same results for the same input. The host's mode is its own, so only the
// flush bits are changed and the whole state is put back.
//
// Every asm statement is volatile with a memory clobber so that no load or
// store moves across it. Arithmetic kept in registers still can, so what must
// run flushed goes through memory or an opaque call (the effect's process).
#pragma once

#include <cstdint>

namespace rux {

#if defined(__x86_64__)
using FloatControl = uint32_t;  // MXCSR, the mode of all float and double arithmetic
constexpr FloatControl kFlushToZeroBits = FloatControl{1} << 15 | FloatControl{1} << 6;  // FTZ and DAZ

inline FloatControl readFloatControl() {
    FloatControl value;
    asm volatile("stmxcsr %0" : "=m"(value) : : "memory");
    return value;
}

inline void writeFloatControl(FloatControl value) {
    asm volatile("ldmxcsr %0" : : "m"(value) : "memory");
}

// The x87 control word rules long double; fesetround changes it together with
// MXCSR, so an effect that calls it must not leave it changed either.
struct FloatState {
    FloatControl control;
    uint16_t x87Control;
};

inline FloatState saveFloatState() {
    FloatState state;
    asm volatile("fnstcw %0" : "=m"(state.x87Control) : : "memory");
    state.control = readFloatControl();
    return state;
}

inline void restoreFloatState(const FloatState& state) {
    asm volatile("fldcw %0" : : "m"(state.x87Control) : "memory");
    writeFloatControl(state.control);
}

#elif defined(__aarch64__)
using FloatControl = uint64_t;                                    // FPCR
constexpr FloatControl kFlushToZeroBits = FloatControl{1} << 24;  // FZ

inline FloatControl readFloatControl() {
    FloatControl value;
    asm volatile("mrs %0, fpcr" : "=r"(value) : : "memory");
    return value;
}

inline void writeFloatControl(FloatControl value) {
    asm volatile("msr fpcr, %0" : : "r"(value) : "memory");
}

#elif defined(__arm__) && defined(__ARM_PCS_VFP)
using FloatControl = uint32_t;                                    // FPSCR
constexpr FloatControl kFlushToZeroBits = FloatControl{1} << 24;  // FZ

inline FloatControl readFloatControl() {
    FloatControl value;
    asm volatile("vmrs %0, fpscr" : "=r"(value) : : "memory");
    return value;
}

inline void writeFloatControl(FloatControl value) {
    asm volatile("vmsr fpscr, %0" : : "r"(value) : "memory");
}

#else
#error "flush-to-zero is implemented for x86_64, aarch64 and 32-bit ARM hard-float only"
#endif

#if !defined(__x86_64__)
// On ARM one register holds every mode.
struct FloatState {
    FloatControl control;
};

inline FloatState saveFloatState() {
    return FloatState{readFloatControl()};
}
inline void restoreFloatState(const FloatState& state) {
    writeFloatControl(state.control);
}
#endif

// Scope object: flush-to-zero on from construction, the saved state back on
// every exit from the scope.
class FloatModeGuard {
public:
    FloatModeGuard() : saved_(saveFloatState()) { writeFloatControl(saved_.control | kFlushToZeroBits); }
    ~FloatModeGuard() { restoreFloatState(saved_); }
    FloatModeGuard(const FloatModeGuard&) = delete;
    FloatModeGuard& operator=(const FloatModeGuard&) = delete;

private:
    const FloatState saved_;
};

}  // namespace rux
