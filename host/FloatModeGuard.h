// Flush-to-zero for the length of one block. Subnormal results cost hundreds of
// cycles each on many processors, and decaying filter states produce them all the
// time; flushed to zero they cost nothing and are inaudible. The host's mode is
// its own, so only the flush bit is changed and the whole state is put back.
#pragma once

#include <cstdint>

namespace rux {

#if defined(__x86_64__)
using FloatControl = uint32_t;  // MXCSR
constexpr FloatControl kFlushToZeroBit = FloatControl{1} << 15;  // FTZ

inline FloatControl readFloatControl() {
    FloatControl value;
    asm volatile("stmxcsr %0" : "=m"(value) : : "memory");
    return value;
}

inline void writeFloatControl(FloatControl value) { asm volatile("ldmxcsr %0" : : "m"(value) : "memory"); }

#elif defined(__aarch64__)
using FloatControl = uint64_t;  // FPCR
constexpr FloatControl kFlushToZeroBit = FloatControl{1} << 24;  // FZ

inline FloatControl readFloatControl() {
    FloatControl value;
    asm volatile("mrs %0, fpcr" : "=r"(value) : : "memory");
    return value;
}

inline void writeFloatControl(FloatControl value) { asm volatile("msr fpcr, %0" : : "r"(value) : "memory"); }

#elif defined(__arm__) && defined(__ARM_PCS_VFP)
using FloatControl = uint32_t;  // FPSCR
constexpr FloatControl kFlushToZeroBit = FloatControl{1} << 24;  // FZ

inline FloatControl readFloatControl() {
    FloatControl value;
    asm volatile("vmrs %0, fpscr" : "=r"(value) : : "memory");
    return value;
}

inline void writeFloatControl(FloatControl value) { asm volatile("vmsr fpscr, %0" : : "r"(value) : "memory"); }

#else
#error "flush-to-zero is implemented for x86_64, aarch64 and 32-bit ARM hard-float only"
#endif

// Scope object: flush-to-zero on from construction, the saved state back on
// every exit from the scope. The asm statements are volatile with a memory
// clobber so that no load or store moves across them; arithmetic kept in
// registers still can, so what must run flushed goes through memory or an
// opaque call.
class FloatModeGuard {
public:
    FloatModeGuard() : saved_(readFloatControl()) { writeFloatControl(saved_ | kFlushToZeroBit); }
    ~FloatModeGuard() { writeFloatControl(saved_); }
    FloatModeGuard(const FloatModeGuard&) = delete;
    FloatModeGuard& operator=(const FloatModeGuard&) = delete;

private:
    const FloatControl saved_;
};

}  // namespace rux
