// The VST 2 binding as a host sees Vorn Out, checked through two drivers: the
// binding linked into the test binary (vst2_binding_tests), and the built
// plug-in loaded with dlopen (vst2_library_tests). The cases in tests/host run
// through both; each binary instantiates them with its own driver. The other
// editions' tests take their stereo test audio from here.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/Vst2.h"
#include "vsthost/HostCallbackLog.h"

namespace bindingtest {

using Entry = AEffect* (*)(audioMasterCallback host);

// Where VSTPluginMain comes from.
struct Driver {
    const char* name;
    Entry (*entry)();
};

inline std::string driverName(const testing::TestParamInfo<Driver>& info) {
    return info.param.name;
}

// One instance made through an entry with the recording host callback;
// closed at the end unless closed before.
class EntryInstance {
public:
    explicit EntryInstance(Entry entry);
    EntryInstance(EntryInstance&& other) noexcept;
    EntryInstance& operator=(EntryInstance&& other) noexcept;
    EntryInstance(const EntryInstance&) = delete;
    EntryInstance& operator=(const EntryInstance&) = delete;
    ~EntryInstance() { close(); }

    AEffect& effect() const { return *effect_; }
    vsthost::HostCallbackLog& log() const { return *log_; }
    bool isOpen() const { return effect_ != nullptr; }
    void close();

    VstIntPtr dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }
    void setParameter(int32_t index, float value) const { effect_->setParameter(effect_, index, value); }
    float getParameter(int32_t index) const { return effect_->getParameter(effect_, index); }
    bool setParameterText(int32_t index, const char* text) const {
        return dispatch(effString2Parameter, index, 0, const_cast<char*>(text)) != 0;
    }
    std::string parameterDisplay(int32_t index) const { return text(effGetParamDisplay, index); }
    VstIntPtr canDo(const char* what) const { return dispatch(effCanDo, 0, 0, const_cast<char*>(what)); }
    void setProgram(int32_t index) const { dispatch(effSetProgram, 0, index); }
    int32_t program() const { return static_cast<int32_t>(dispatch(effGetProgram)); }
    std::string programName() const { return text(effGetProgramName); }
    std::string programName(int32_t index) const { return text(effGetProgramNameIndexed, index); }
    // A copy of the chunk; `program` asks for one program (index 1) instead of the bank.
    std::vector<uint8_t> getChunk(bool program = false) const;
    bool setChunk(const std::vector<uint8_t>& chunk) const;

private:
    std::string text(int32_t opcode, int32_t index = 0) const;

    AEffect* effect_;
    std::unique_ptr<vsthost::HostCallbackLog> log_;
};

// Runs the cases with Vorn Out as the driver makes it.
class BindingTest : public testing::TestWithParam<Driver> {
protected:
    Entry entry() const { return GetParam().entry(); }
    EntryInstance open() const { return EntryInstance(entry()); }
};

// The suites, one per part of the binding.
class Dispatcher : public BindingTest {};
class StateChunk : public BindingTest {};
class HostRecord : public BindingTest {};
class ParameterRoutines : public BindingTest {};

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

// Processes `input` through `effect` into fresh separate output buffers.
Stereo processed(AEffect& effect, Stereo& input);

}  // namespace bindingtest

// Runs every binding suite with `driver` in this test binary; used inside
// namespace bindingtest, where the suites are.
#define INSTANTIATE_BINDING_SUITES(driver)                                                        \
    INSTANTIATE_TEST_SUITE_P(Vst2, Dispatcher, testing::Values(driver), bindingtest::driverName); \
    INSTANTIATE_TEST_SUITE_P(Vst2, StateChunk, testing::Values(driver), bindingtest::driverName); \
    INSTANTIATE_TEST_SUITE_P(Vst2, HostRecord, testing::Values(driver), bindingtest::driverName); \
    INSTANTIATE_TEST_SUITE_P(Vst2, ParameterRoutines, testing::Values(driver), bindingtest::driverName)
