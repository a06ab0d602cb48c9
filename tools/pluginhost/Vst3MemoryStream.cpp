/*
 * Serves a byte vector to a plug-in as a VST 3 stream. Reading and writing share one position, so
 * bytes just written can be read back only after a seek to them. The position may lie beyond the
 * end, where a read yields nothing and a write first extends the vector. Both write and seek
 * refuse to move past kMaxStateBytes.
 */
#include "pluginhost/Vst3MemoryStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "pluginhost/Vst3Object.h"

namespace pluginhost {

namespace {

// A state larger than this is taken as a runaway writer.
constexpr uint64_t kMaxStateBytes = uint64_t{256} << 20;

Vst3MemoryStream& streamOf(void* self) {
    return *static_cast<Vst3MemoryStream*>(self);
}

}  // namespace

Vst3MemoryStream::Vst3MemoryStream(std::vector<uint8_t> bytes) : vtbl_(nullptr), bytes_(std::move(bytes)) {
    static const vst3::IBStreamVtbl vtbl = {{query, hostOwnedCount, hostOwnedCount}, read, write, seek, tell};
    vtbl_ = &vtbl;
}

vst3::TResult Vst3MemoryStream::query(void* self, const vst3::TUID iid, void** object) {
    return answerQuery<vst3::IBStream>(self, iid, object);
}

vst3::TResult Vst3MemoryStream::read(void* self, void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    Vst3MemoryStream& s = streamOf(self);
    if (buffer == nullptr || numBytes < 0) return vst3::kInvalidArgument;
    // With 10 bytes held and the position at 8, a request for 4 delivers 2 and the next delivers
    // 0. Both return kResultOk, so the end shows only in numBytesRead.
    const uint64_t left = s.position_ < s.bytes_.size() ? s.bytes_.size() - s.position_ : 0;
    const auto n = static_cast<size_t>(std::min<uint64_t>(left, static_cast<uint64_t>(numBytes)));
    if (n > 0) std::memcpy(buffer, s.bytes_.data() + s.position_, n);
    s.position_ += n;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32_t>(n);
    return vst3::kResultOk;
}

vst3::TResult Vst3MemoryStream::write(void* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    Vst3MemoryStream& s = streamOf(self);
    if (buffer == nullptr || numBytes < 0) return vst3::kInvalidArgument;
    const uint64_t end = s.position_ + static_cast<uint64_t>(numBytes);
    // Checked before anything changes, so a refused write leaves bytes and position as they were.
    if (end > kMaxStateBytes) return vst3::kOutOfMemory;
    // The vector only grows: writing 4 bytes at position 2 of 10 replaces bytes 2 to 5 and keeps
    // the rest.
    if (end > s.bytes_.size())
        s.bytes_.resize(static_cast<size_t>(end));  // zeros after a seek beyond the end
    std::memcpy(s.bytes_.data() + s.position_, buffer, static_cast<size_t>(numBytes));
    s.position_ = end;
    if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
    return vst3::kResultOk;
}

vst3::TResult Vst3MemoryStream::seek(void* self, int64_t position, int32_t mode, int64_t* result) {
    Vst3MemoryStream& s = streamOf(self);
    int64_t from = 0;
    switch (mode) {
        case vst3::IBStream::kIBSeekSet:
            from = 0;
            break;
        case vst3::IBStream::kIBSeekCur:
            from = static_cast<int64_t>(s.position_);
            break;
        case vst3::IBStream::kIBSeekEnd:
            from = static_cast<int64_t>(s.bytes_.size());
            break;
        default:
            return vst3::kInvalidArgument;
    }
    const auto limit = static_cast<int64_t>(kMaxStateBytes);
    // Compared before adding, so an extreme offset cannot overflow the sum. From position 100, the
    // lowest offset accepted is -100, which lands on 0.
    if (position < -from || position > limit - from) return vst3::kInvalidArgument;
    const int64_t target = from + position;
    s.position_ = static_cast<uint64_t>(target);
    if (result != nullptr) *result = target;
    return vst3::kResultOk;
}

vst3::TResult Vst3MemoryStream::tell(void* self, int64_t* position) {
    if (position == nullptr) return vst3::kInvalidArgument;
    *position = static_cast<int64_t>(streamOf(self).position_);
    return vst3::kResultOk;
}

}  // namespace pluginhost
