#include "vst3/StateStream.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace rux::vst3 {

namespace {

constexpr int32_t kReadStep = 4096;

// Every byte, or false when the stream takes them not all.
bool writeAll(::vst3::IBStream* stream, const std::vector<uint8_t>& bytes) {
    if (stream == nullptr || stream->vtbl == nullptr) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        const auto left = static_cast<int32_t>(
            std::min<size_t>(bytes.size() - written, std::numeric_limits<int32_t>::max()));
        int32_t n = 0;
        const ::vst3::TResult result =
            stream->vtbl->write(stream, const_cast<uint8_t*>(bytes.data() + written), left, &n);
        // A count of zero with kResultOk would otherwise repeat this loop forever.
        if (result != ::vst3::kResultOk || n <= 0 || n > left) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// The stream from where it stands to its end, or false (restoreState says when).
bool readAll(::vst3::IBStream* stream, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (stream == nullptr || stream->vtbl == nullptr) return false;
    for (;;) {
        const size_t have = bytes.size();
        if (have > rux::Plugin::kMaxChunkBytes) return false;
        bytes.resize(have + kReadStep);
        int32_t n = 0;
        const ::vst3::TResult result = stream->vtbl->read(stream, bytes.data() + have, kReadStep, &n);
        if (n < 0 || n > kReadStep) return false;
        // Trimming comes before the end test, so bytes delivered with a failing result are kept.
        bytes.resize(have + static_cast<size_t>(n));
        // Hosts end a stream either way: nothing read, or a result that is
        // not kResultOk; the chunk's own sizes tell a cut one.
        if (n == 0 || result != ::vst3::kResultOk) return true;
    }
}

}  // namespace

::vst3::TResult restoreState(::vst3::IBStream* stream, rux::Plugin& plugin, bool& bypassed) {
    try {
        std::vector<uint8_t> bytes;
        if (!readAll(stream, bytes)) return ::vst3::kResultFalse;
        return plugin.setChunkWithBypass(bytes.data(), static_cast<intptr_t>(bytes.size()), bypassed)
                   ? ::vst3::kResultOk
                   : ::vst3::kResultFalse;
    } catch (...) {
        return ::vst3::kInternalError;
    }
}

::vst3::TResult saveState(::vst3::IBStream* stream, rux::Plugin& plugin, bool bypassed) {
    try {
        return writeAll(stream, plugin.getChunkWithBypass(bypassed)) ? ::vst3::kResultOk
                                                                     : ::vst3::kResultFalse;
    } catch (...) {
        return ::vst3::kInternalError;
    }
}

}  // namespace rux::vst3
