/*
 * Moves a whole byte vector through a host stream whose calls may each transfer only part of it.
 * Both directions loop on the count the host reports, and check it before using it as an offset or
 * a size. Neither seeks, so a transfer starts wherever the stream stands.
 */
#include "vst3/StateStream.h"

#include <algorithm>
#include <limits>

#include "framework/Plugin.h"

namespace rux::vst3 {

namespace {

constexpr int32_t kReadStep = 4096;

}  // namespace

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

}  // namespace rux::vst3
