// Extension state: the VST 2 edition's chunk with the bypass switch's entry
// added, which the VST 2 edition skips, so a project moves between the two
// formats; a state without it (the VST 2 edition's, or one saved by 1.1.0)
// switches the bypass off. Main thread, while active too: the switch reaches
// the audio thread through its atomic, the values through their cells.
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
        const std::vector<uint8_t>& chunk =
            instance->plugin->getChunkWithBypass(instance->bypassed.load(std::memory_order_relaxed));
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
// edition restores it, refused where that refuses it, and the switch with it.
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
        bool bypassed = false;
        const bool taken =
            instance->plugin->setChunkWithBypass(bytes.data(), static_cast<intptr_t>(bytes.size()), bypassed);
        if (taken) instance->bypassed.store(bypassed, std::memory_order_relaxed);
        return taken;
    } catch (...) {
        return false;
    }
}

}  // namespace

const clap_plugin_state_t kState = {save, load};

}  // namespace rux::clap
