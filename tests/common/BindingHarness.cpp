#include "BindingHarness.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace bindingtest {

EntryInstance::EntryInstance(Entry entry) : log_(std::make_unique<vsthost::HostCallbackLog>()) {
    {
        vsthost::HostCallbackLog::EntryScope scope(*log_);
        effect_ = entry(&vsthost::HostCallbackLog::callback);
    }
    if (effect_ == nullptr) throw std::runtime_error("VSTPluginMain returned no instance");
    vsthost::HostCallbackLog::attach(*effect_, *log_);
}

EntryInstance::EntryInstance(EntryInstance&& other) noexcept
    : effect_(std::exchange(other.effect_, nullptr)), log_(std::move(other.log_)) {}

EntryInstance& EntryInstance::operator=(EntryInstance&& other) noexcept {
    if (this != &other) {
        close();
        effect_ = std::exchange(other.effect_, nullptr);
        log_ = std::move(other.log_);
    }
    return *this;
}

void EntryInstance::close() {
    if (effect_ == nullptr) return;
    EXPECT_EQ(dispatch(effClose), 0);
    effect_ = nullptr;
}

std::vector<uint8_t> EntryInstance::getChunk(bool program) const {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

bool EntryInstance::setChunk(const std::vector<uint8_t>& chunk) const {
    return dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()),
                    const_cast<uint8_t*>(chunk.data())) != 0;
}

std::string EntryInstance::text(int32_t opcode, int32_t index) const {
    char buffer[256] = {};  // far larger than any text limit
    dispatch(opcode, index, 0, buffer);
    return buffer;
}

bool GuardedBuffer::guardsIntact() const {
    auto isFill = [](unsigned char b) { return b == kFill; };
    return std::all_of(bytes_.begin(), bytes_.begin() + kGuard, isFill) &&
           std::all_of(bytes_.end() - kGuard, bytes_.end(), isFill);
}

bool GuardedBuffer::untouched() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](unsigned char b) { return b == kFill; });
}

std::string GuardedBuffer::text() const {
    const auto* begin = reinterpret_cast<const char*>(bytes_.data() + kGuard);
    const void* nul = std::memchr(begin, 0, size_);
    if (nul == nullptr) return "<no NUL>";
    return std::string(begin, static_cast<const char*>(nul));
}

Stereo testSignal(int32_t frames, int32_t offset) {
    constexpr double kRate = 44100.0;
    constexpr double kTwoPi = 6.283185307179586;
    Stereo s(frames);
    for (int32_t i = 0; i < frames; ++i) {
        const double t = (i + offset) / kRate;
        s.left[i] =
            static_cast<float>(0.6 * std::sin(kTwoPi * 220.0 * t) + 0.3 * std::sin(kTwoPi * 3100.0 * t));
        s.right[i] =
            static_cast<float>(0.5 * std::sin(kTwoPi * 90.0 * t) + 0.4 * std::sin(kTwoPi * 1700.0 * t));
    }
    return s;
}

Stereo processed(AEffect& effect, Stereo& input) {
    Stereo output(input.frames());
    effect.processReplacing(&effect, input.channels(), output.channels(), input.frames());
    return output;
}

}  // namespace bindingtest
