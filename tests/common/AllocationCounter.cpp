// Replacements for glibc's allocator entry points and for operator new and
// delete that count while armed and otherwise pass straight to glibc.
#include "tests/common/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace allocations {

namespace {

std::atomic<bool> armed{false};
std::atomic<size_t> allocated{0};
std::atomic<size_t> released{0};
std::atomic<size_t> lastSize{0};

inline void countAllocation(size_t size) {
    if (!armed.load(std::memory_order_relaxed)) return;
    allocated.fetch_add(1, std::memory_order_relaxed);
    lastSize.store(size, std::memory_order_relaxed);
}

inline void countRelease(void* pointer) {
    if (pointer != nullptr && armed.load(std::memory_order_relaxed))
        released.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void arm() {
    allocated = 0;
    released = 0;
    lastSize = 0;
    armed = true;
}

Counts disarm() {
    armed = false;
    return Counts{allocated.load(), released.load(), lastSize.load()};
}

}  // namespace allocations

using allocations::countAllocation;
using allocations::countRelease;

extern "C" {

__attribute__((visibility("default"))) void* malloc(size_t size) {
    countAllocation(size);
    return __libc_malloc(size);
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
    countAllocation(count * size);
    return __libc_calloc(count, size);
}

__attribute__((visibility("default"))) void* realloc(void* pointer, size_t size) {
    countAllocation(size);
    return __libc_realloc(pointer, size);
}

__attribute__((visibility("default"))) void free(void* pointer) {
    countRelease(pointer);
    __libc_free(pointer);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) {
    countAllocation(size);
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) {
    countAllocation(size);
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size) {
    countAllocation(size);
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *out = pointer;
    return 0;
}

__attribute__((visibility("default"))) void* valloc(size_t size) {
    countAllocation(size);
    return __libc_memalign(4096, size);
}

}  // extern "C"

// operator new and delete of this binary; the plug-in's own C++ runtime goes
// through malloc and free above.
namespace {

void* allocate(size_t size) {
    void* pointer = malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) throw std::bad_alloc();
    return pointer;
}

void* allocateAligned(size_t size, std::align_val_t alignment) {
    void* pointer = nullptr;
    if (posix_memalign(&pointer, static_cast<size_t>(alignment), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return pointer;
}

}  // namespace

void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void operator delete(void* pointer) noexcept {
    free(pointer);
}
void operator delete[](void* pointer) noexcept {
    free(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
    free(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
    free(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    free(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    free(pointer);
}
void operator delete(void* pointer, size_t, std::align_val_t) noexcept {
    free(pointer);
}
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept {
    free(pointer);
}
