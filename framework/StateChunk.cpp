// The state chunk the host stores in its projects: "RUXP", a format version, one
// entry per parameter keyed by its identifier, then the effect's own bytes.
// Little-endian on every processor, so a project moves between machines.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/Plugin.h"

namespace rux {

namespace {

constexpr uint8_t kTag[4] = {'R', 'U', 'X', 'P'};
constexpr uint32_t kFormatVersion = 2;
// Versions before 2 carry the plain value only.
constexpr uint32_t kFirstVersionWithNormalized = 2;
constexpr size_t kHeaderSize = 12;
constexpr size_t kMaxIdLength = 255;
// How far a stored normalised value may map from the stored plain value and
// still be trusted, relative to the plain value's size.
constexpr float kTolerance = 1e-4f;

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void appendFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

uint32_t readU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

float readFloat(const uint8_t* p) {
    const uint32_t bits = readU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void appendEntry(std::vector<uint8_t>& out, const std::string& id, float plain, float normalized) {
    const size_t length = std::min(id.size(), kMaxIdLength);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), id.begin(), id.begin() + static_cast<ptrdiff_t>(length));
    appendFloat(out, plain);
    appendFloat(out, normalized);
}

}  // namespace

// Control thread. The buffer keeps its capacity between calls.
const std::vector<uint8_t>& Plugin::getChunk() {
    return writeChunk(nullptr);
}

const std::vector<uint8_t>& Plugin::getChunkWithBypass(bool bypassed) {
    const float value = bypassed ? 1.0f : 0.0f;
    return writeChunk(bypassSwitch ? &value : nullptr);
}

bool Plugin::setChunk(const void* data, intptr_t size) {
    return readChunk(data, size, nullptr);
}

bool Plugin::setChunkWithBypass(const void* data, intptr_t size, bool& bypassed) {
    float value = 0.0f;
    if (!readChunk(data, size, bypassSwitch ? &value : nullptr)) return false;
    bypassed = value >= 0.5f;
    return true;
}

const std::vector<uint8_t>& Plugin::writeChunk(const float* bypass) {
    chunkBuffer.clear();
    for (uint8_t byte : kTag) chunkBuffer.push_back(byte);
    appendU32(chunkBuffer, kFormatVersion);
    appendU32(chunkBuffer, static_cast<uint32_t>(params.size() + (bypass != nullptr ? 1 : 0)));
    for (size_t i = 0; i < params.size(); ++i) {
        const float normalized = paramValues[i]->load(std::memory_order_relaxed);
        appendEntry(chunkBuffer, params[i].id, params[i].toPlain(normalized), normalized);
    }
    // The switch is off or on: its plain value is its normalised one.
    if (bypass != nullptr) appendEntry(chunkBuffer, bypassSwitch->id, *bypass, *bypass);
    std::vector<uint8_t> extra;
    getExtraState(extra);
    appendU32(chunkBuffer, static_cast<uint32_t>(extra.size()));
    chunkBuffer.insert(chunkBuffer.end(), extra.begin(), extra.end());
    return chunkBuffer;
}

// Control thread. Every bound is checked against the bytes that remain, so no
// count or length in the data can move the reader past its end, whatever the
// width of size_t. A negative size is refused like a short one.
bool Plugin::readChunk(const void* data, intptr_t size, float* bypass) {
    if (data == nullptr || size < static_cast<intptr_t>(kHeaderSize)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t end = static_cast<size_t>(size);
    if (std::memcmp(bytes, kTag, 4) != 0) return false;
    const uint32_t version = readU32(bytes + 4);
    const uint32_t count = readU32(bytes + 8);
    const size_t valueBytes = version >= kFirstVersionWithNormalized ? 8 : 4;

    size_t p = kHeaderSize;
    for (uint32_t entry = 0; entry < count; ++entry) {
        if (p >= end) return false;
        const size_t length = bytes[p];
        if (end - p < 1 + length + valueBytes) return false;
        const char* id = reinterpret_cast<const char*>(bytes + p + 1);
        const uint8_t* values = bytes + p + 1 + length;
        p += 1 + length + valueBytes;

        int index = -1;
        for (size_t i = 0; i < params.size() && index < 0; ++i) {
            if (params[i].id.size() == length && std::memcmp(params[i].id.data(), id, length) == 0) {
                index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            // The switch is on from a stored plain value of 0.5 up; a NaN leaves it off.
            if (bypass != nullptr && bypassSwitch->id.size() == length &&
                std::memcmp(bypassSwitch->id.data(), id, length) == 0)
                *bypass = readFloat(values) >= 0.5f ? 1.0f : 0.0f;
            continue;
        }

        // The stored normalised value wins only while it still maps to the
        // stored plain value; after a change of range or mapping, or in an
        // older chunk, the plain value decides.
        const ParamSpec& param = params[static_cast<size_t>(index)];
        const float plain = readFloat(values);
        float normalized = 0.0f;
        bool trusted = false;
        if (valueBytes == 8) {
            normalized = readFloat(values + 4);
            trusted = normalized >= 0.0f && normalized <= 1.0f &&
                      std::fabs(param.toPlain(normalized) - plain) <= (std::fabs(plain) + 1.0f) * kTolerance;
        }
        if (!trusted) {
            const float mapped = param.toNormalized(plain);
            normalized = mapped > 1.0f ? 1.0f : (mapped < 0.0f ? 0.0f : mapped);
        }
        // A NaN would silence the effect and be saved again with the project.
        if (std::isnan(normalized)) continue;
        storeAndNotify(index, normalized);
    }

    if (end - p >= 4) {
        const size_t extraSize = readU32(bytes + p);
        if (extraSize != 0 && extraSize <= end - p - 4) setExtraState(bytes + p + 4, extraSize);
    }
    resetRequested.store(true, std::memory_order_release);
    return true;
}

}  // namespace rux
