// What the end-to-end tests share: the built plug-in loaded as a host loads it,
// host buffers with guard bytes around them, and stereo audio blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vsthost/Library.h"

namespace plugintest {

// The plug-in under test, loaded once per test binary.
const vsthost::Library& plugin();

// A new instance whose host callback records into, and answers from, `log`.
vsthost::Instance open(vsthost::HostCallbackLog log = {});

// A host buffer of exactly `size` bytes with guard bytes on both sides; the
// buffer and the guards start out filled with a byte the plug-in never writes.
class GuardedBuffer {
public:
    static constexpr unsigned char kFill = 0xA5;
    static constexpr size_t kGuard = 32;

    explicit GuardedBuffer(size_t size) : size_(size), bytes_(size + 2 * kGuard, kFill) {}

    void* data() { return bytes_.data() + kGuard; }
    char* chars() { return reinterpret_cast<char*>(data()); }
    size_t size() const { return size_; }
    // True when no byte before or after the buffer changed.
    bool guardsIntact() const;
    // True when no byte of the buffer itself changed either.
    bool untouched() const;
    // The NUL-terminated text at the start of the buffer; "<no NUL>" when the
    // buffer holds no NUL.
    std::string text() const;

private:
    size_t size_;
    std::vector<unsigned char> bytes_;
};

// Two channels of `frames` samples and the channel pointer array a host passes.
class Stereo {
public:
    explicit Stereo(int32_t frames, float fill = 0.0f) : left(frames, fill), right(frames, fill) {}

    float** channels() {
        pointers_[0] = left.data();
        pointers_[1] = right.data();
        return pointers_;
    }
    int32_t frames() const { return static_cast<int32_t>(left.size()); }

    std::vector<float> left;
    std::vector<float> right;

private:
    float* pointers_[2] = {};
};

// A loud two-tone test signal, different on each channel, starting at frame
// `offset` of an endless signal.
Stereo testSignal(int32_t frames, int32_t offset = 0);

// Processes `input` into fresh separate output buffers and returns them.
Stereo processed(const vsthost::Instance& instance, Stereo& input);

}  // namespace plugintest
