// Extension state: the same chunk bytes as the VST 2 edition, so a project
// moves between the two formats. Main thread.
#include <vector>

#include "clap/Extensions.h"
#include "clap/Instance.h"

namespace rux::clap {

namespace {

constexpr size_t kReadStep = 4096;

bool save(const clap_plugin_t* record, const clap_ostream_t* stream) {
    Instance* instance = instanceOf(record);
    if (instance == nullptr || stream == nullptr || stream->write == nullptr) return false;
    try {
        const std::vector<uint8_t>& chunk = instance->plugin->getChunk();
        size_t written = 0;
        while (written < chunk.size()) {
            const uint64_t left = chunk.size() - written;
            const int64_t n = stream->write(stream, chunk.data() + written, left);
            if (n <= 0 || static_cast<uint64_t>(n) > left) return false;
            written += static_cast<size_t>(n);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// The whole stream is read first; the chunk is then restored as the VST 2
// edition restores it, refused where that refuses it.
bool load(const clap_plugin_t* record, const clap_istream_t* stream) {
    Instance* instance = instanceOf(record);
    if (instance == nullptr || stream == nullptr || stream->read == nullptr) return false;
    try {
        std::vector<uint8_t> bytes;
        for (;;) {
            const size_t have = bytes.size();
            if (have > Plugin::kMaxChunkBytes) return false;
            bytes.resize(have + kReadStep);
            const int64_t n = stream->read(stream, bytes.data() + have, kReadStep);
            if (n < 0 || static_cast<uint64_t>(n) > kReadStep) return false;
            bytes.resize(have + static_cast<size_t>(n));
            if (n == 0) break;
        }
        return instance->plugin->setChunk(bytes.data(), static_cast<intptr_t>(bytes.size()));
    } catch (...) {
        return false;
    }
}

}  // namespace

const clap_plugin_state_t kState = {save, load};

}  // namespace rux::clap
