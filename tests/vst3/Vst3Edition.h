// The built VST 3 edition driven as a host drives it, through its raw
// interfaces: the factory's processor component and edit controller, set up,
// switched on and fed blocks with parameter changes. The VST 2 edition,
// loaded through vsthost, is the reference it must match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BindingHarness.h"
#include "interfaces/Vst3.h"
#include "pluginhost/Vst3Module.h"
#include "pluginhost/Vst3ParameterChanges.h"
#include "tests/common/SameAudio.h"
#include "vsthost/Instance.h"

namespace vst3test {

using bindingtest::Stereo;
using bindingtest::testSignal;
using sameaudio::largestDifference;
using sameaudio::sameBits;

constexpr double kSampleRate = 48000.0;

// The built vornout.vst3, loaded once per test binary.
const pluginhost::Vst3Module& vst3Module();

// A VST 2 instance at this rate and block size, switched on; the values
// given by their state ids and typed texts are set before.
vsthost::Instance vst2At(const std::vector<std::pair<const char*, const char*>>& texts, int32_t blockSize,
                         double rate = kSampleRate);

// One component with its processor and its controller, released at the end.
class Edition {
public:
    Edition();
    ~Edition();
    Edition(const Edition&) = delete;
    Edition& operator=(const Edition&) = delete;

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;

    // setupProcessing, offline, at this rate and block size.
    vst3::TResult setup(double rate, int32_t maxBlock, int32_t sampleSize = vst3::kSample32);
    // setActive and setProcessing on, after setup at this rate.
    void start(int32_t maxBlock, double rate = kSampleRate);
    void stop();

    // The id of the parameter the controller lists under this title.
    vst3::ParamID idOf(const std::string& title) const;
    // Its normalised value for a typed text, through the controller.
    double valueOf(const std::string& title, const char* text) const;
    // The controller's value and text of a parameter.
    double controllerValue(vst3::ParamID id) const;
    std::string textOf(vst3::ParamID id, double value) const;

    // Frames [start, start + frames) of `in` into `out` (in place when they are
    // the same), with these changes and room for the processor's own.
    vst3::TResult process(Stereo& in, Stereo& out, int32_t start, int32_t frames,
                          pluginhost::Vst3ParameterChanges* changes = nullptr,
                          pluginhost::Vst3ParameterChanges* outputChanges = nullptr,
                          int32_t sampleSize = vst3::kSample32);

    std::vector<uint8_t> state() const;
    vst3::TResult setState(const std::vector<uint8_t>& bytes) const;
};

}  // namespace vst3test
