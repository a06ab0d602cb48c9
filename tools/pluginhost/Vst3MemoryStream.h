// A VST 3 stream over bytes in memory, for a plug-in's state: it grows as the
// plug-in writes and seeks anywhere from the start on.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/Vst3.h"

namespace pluginhost {

class Vst3MemoryStream {
public:
    explicit Vst3MemoryStream(std::vector<uint8_t> bytes = {});
    Vst3MemoryStream(const Vst3MemoryStream&) = delete;
    Vst3MemoryStream& operator=(const Vst3MemoryStream&) = delete;

    vst3::IBStream* stream() { return reinterpret_cast<vst3::IBStream*>(this); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void rewind() { position_ = 0; }

private:
    static vst3::TResult query(void* self, const vst3::TUID iid, void** object);
    static vst3::TResult read(void* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
    static vst3::TResult write(void* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
    static vst3::TResult seek(void* self, int64_t position, int32_t mode, int64_t* result);
    static vst3::TResult tell(void* self, int64_t* position);

    const vst3::IBStreamVtbl* vtbl_;  // first: the plug-in reaches the stream through it
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
};

}  // namespace pluginhost
