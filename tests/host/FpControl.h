// The processor's floating-point control register, read and written directly:
// MXCSR on x86_64, FPCR on aarch64, FPSCR on 32-bit ARM. Comparisons use only
// the mode bits; the same registers carry sticky status flags that any
// arithmetic may set.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace fpcontrol {

#if defined(__x86_64__)
// DAZ, exception masks, rounding control, FTZ; bits 0-5 are status flags.
constexpr uint64_t kModeBits = 0xFFC0;
// FTZ and DAZ: results and inputs below the normal range count as zero, as
// ARM's flush mode has them.
constexpr uint64_t kFlushToZero = 1u << 15 | 1u << 6;

inline uint64_t read() {
    return _mm_getcsr();
}
inline void write(uint64_t word) {
    _mm_setcsr(static_cast<unsigned>(word));
}
#elif defined(__aarch64__)
// FPCR holds modes only; the flags live in FPSR.
constexpr uint64_t kModeBits = ~uint64_t{0};
constexpr uint64_t kFlushToZero = uint64_t{1} << 24;

inline uint64_t read() {
    uint64_t word;
    asm volatile("mrs %0, fpcr" : "=r"(word) : : "memory");
    return word;
}
inline void write(uint64_t word) {
    asm volatile("msr fpcr, %0" : : "r"(word) : "memory");
}
#elif defined(__arm__)
// Bits 8-26: trap enables, length and stride, rounding, FZ, DN, AHP; bits 0-7
// and 27-31 are flags.
constexpr uint64_t kModeBits = 0x07FFFF00;
constexpr uint64_t kFlushToZero = 1u << 24;

inline uint64_t read() {
    uint32_t word;
    asm volatile("vmrs %0, fpscr" : "=r"(word) : : "memory");
    return word;
}
inline void write(uint64_t word) {
    asm volatile("vmsr fpscr, %0" : : "r"(static_cast<uint32_t>(word)) : "memory");
}
#else
#error "no floating-point control register access for this processor"
#endif

inline uint64_t modes() {
    return read() & kModeBits;
}

// Whether this processor, or whatever runs the test, flushes to zero in
// flush-to-zero mode both a result below the normal range and such an input
// whose product would be normal. Valgrind, for one, ignores the mode.
inline bool flushToZeroHonoured() {
    const uint64_t saved = read();
    write(saved | kFlushToZero);
    volatile float tiny = 1e-38f;
    volatile float product = tiny * 0.25f;
    volatile float subnormal = 1e-40f;
    volatile float raised = subnormal * 1e10f;
    write(saved);
    const float results[2] = {product, raised};
    uint32_t bits[2];
    __builtin_memcpy(bits, results, sizeof bits);
    return bits[0] == 0 && bits[1] == 0;
}

}  // namespace fpcontrol
