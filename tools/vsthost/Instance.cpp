/*
 * Wraps a plug-in's AEffect so that its requests become ordinary calls with C++ types, made
 * through the dispatcher or the record's own routines. The record, its callback log and the
 * library are held together, because effClose still needs the code loaded and the log in reach.
 * After close() or a move effect_ is null, and apart from close() and isOpen() the methods use it
 * unchecked.
 */
#include "vsthost/Instance.h"

#include <stdexcept>
#include <utility>

namespace vsthost {

namespace {

// Larger than every text limit of the interface, so a plug-in that writes a
// little past one does not corrupt memory here.
constexpr size_t kTextBufferSize = 512;

}  // namespace

Instance::Instance(AEffect* effect, std::unique_ptr<HostCallbackLog> log, std::shared_ptr<void> library)
    : effect_(effect), log_(std::move(log)), library_(std::move(library)) {}

// The moved-from instance is left with a null record, so its destructor closes nothing. The log
// stays at its address when the unique_ptr moves, so a pointer to it in resvd1 remains valid.
Instance::Instance(Instance&& other) noexcept
    : effect_(std::exchange(other.effect_, nullptr)),
      log_(std::move(other.log_)),
      library_(std::move(other.library_)) {}

Instance& Instance::operator=(Instance&& other) noexcept {
    if (this != &other) {
        // The old plug-in is closed while its own log and library are still held, as effClose runs
        // its code and may call the host back.
        close();
        effect_ = std::exchange(other.effect_, nullptr);
        log_ = std::move(other.log_);
        library_ = std::move(other.library_);
    }
    return *this;
}

Instance::~Instance() {
    close();
}

VstIntPtr Instance::dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt) const {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

VstIntPtr Instance::canDo(const std::string& what) const {
    return dispatch(effCanDo, 0, 0, const_cast<char*>(what.c_str()));
}

void Instance::setSampleRate(float sampleRate) {
    // The log is updated first, because a plug-in may ask the host for the rate while it handles
    // the request.
    log_->sampleRate = sampleRate;
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
}

void Instance::setBlockSize(int32_t blockSize) {
    log_->blockSize = blockSize;
    dispatch(effSetBlockSize, 0, blockSize);
}

bool Instance::setParameterText(int32_t index, const std::string& text) const {
    return dispatch(effString2Parameter, index, 0, const_cast<char*>(text.c_str())) != 0;
}

bool Instance::parameterProperties(int32_t index, VstParameterProperties& out) const {
    return dispatch(effGetParameterProperties, index, 0, &out) != 0;
}

bool Instance::inputProperties(int32_t index, VstPinProperties& out) const {
    return dispatch(effGetInputProperties, index, 0, &out) != 0;
}

bool Instance::outputProperties(int32_t index, VstPinProperties& out) const {
    return dispatch(effGetOutputProperties, index, 0, &out) != 0;
}

std::string Instance::programName(int32_t index) const {
    char buffer[kTextBufferSize] = {};
    if (dispatch(effGetProgramNameIndexed, index, 0, buffer) == 0) return {};
    return buffer;
}

std::vector<uint8_t> Instance::getChunk(bool program) const {
    void* data = nullptr;
    VstIntPtr size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (data == nullptr || size <= 0) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The memory belongs to the plug-in, so the bytes are copied before a later request can
    // replace them.
    return std::vector<uint8_t>(bytes, bytes + size);
}

bool Instance::setChunk(const std::vector<uint8_t>& chunk, bool program) const {
    return dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(chunk.size()),
                    const_cast<uint8_t*>(chunk.data())) != 0;
}

void Instance::process(float** inputs, float** outputs, int32_t frames) const {
    if (effect_->processReplacing == nullptr) {
        throw std::logic_error("the plug-in offers no processReplacing");
    }
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

void Instance::close() {
    if (effect_ == nullptr) return;
    // Cleared before the request, so a close() made while effClose runs finds nothing left to do.
    AEffect* effect = std::exchange(effect_, nullptr);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

std::string Instance::text(int32_t opcode, int32_t index) const {
    // The answer is not looked at: a plug-in that writes nothing leaves the zeroed buffer, which
    // gives an empty string.
    char buffer[kTextBufferSize] = {};
    dispatch(opcode, index, 0, buffer);
    return buffer;
}

}  // namespace vsthost
