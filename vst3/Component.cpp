// The component's interfaces. Threads as VST 3 orders them: creation,
// initialisation, buses, setup, activation and state on the main thread;
// setProcessing and process on the audio thread while active. No exception
// reaches the host.
#include "vst3/Component.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interfaces/Vst3Text.h"
#include "vst3/ChangePoints.h"
#include "vst3/ClassIds.h"
#include "vst3/StateStream.h"

namespace rux::vst3 {

namespace v3 = ::vst3;

namespace {

constexpr int32_t kChannels = rux::Bypass::kNumChannels;

template <class Interface>
Component* self(void* face) {
    return ownerOf<Interface, Component>(face);
}

// IComponent

v3::TResult getControllerClassId(void*, v3::TUID classId) {
    if (classId == nullptr) return v3::kInvalidArgument;
    std::memcpy(classId, kControllerUid.bytes, sizeof kControllerUid.bytes);
    return v3::kResultOk;
}

v3::TResult setIoMode(void*, int32_t) {
    return v3::kResultOk;
}

int32_t getBusCount(void*, int32_t mediaType, int32_t direction) {
    const bool audio = mediaType == v3::kAudio && (direction == v3::kInput || direction == v3::kOutput);
    return audio ? 1 : 0;
}

bool isMainAudioBus(int32_t mediaType, int32_t direction, int32_t index) {
    return mediaType == v3::kAudio && (direction == v3::kInput || direction == v3::kOutput) && index == 0;
}

v3::TResult getBusInfo(void*, int32_t mediaType, int32_t direction, int32_t index, v3::BusInfo* bus) {
    if (bus == nullptr || !isMainAudioBus(mediaType, direction, index)) return v3::kInvalidArgument;
    std::memset(bus, 0, sizeof *bus);
    bus->mediaType = v3::kAudio;
    bus->direction = direction;
    bus->channelCount = kChannels;
    v3::copyUtf16(bus->name, v3::kString128Size, direction == v3::kInput ? "Stereo In" : "Stereo Out");
    bus->busType = v3::kMain;
    bus->flags = v3::BusInfo::kDefaultActive;
    return v3::kResultOk;
}

v3::TResult getRoutingInfo(void*, v3::RoutingInfo*, v3::RoutingInfo*) {
    return v3::kNotImplemented;
}

v3::TResult activateBus(void*, int32_t mediaType, int32_t direction, int32_t index, v3::TBool) {
    return isMainAudioBus(mediaType, direction, index) ? v3::kResultOk : v3::kInvalidArgument;
}

// Switched on: prepared for the settings and reset; the first block starts
// afresh once more at the values it brings (process). Switched off: nothing
// to release.
v3::TResult setActive(void* face, v3::TBool state) {
    Component* c = self<v3::IComponent>(face);
    if (c == nullptr) return v3::kInvalidArgument;
    try {
        if (state != 0 && !c->active_) {
            c->plugin_->resume();
            c->starting_ = true;
        }
        c->active_ = state != 0;
        return v3::kResultOk;
    } catch (...) {
        return v3::kInternalError;
    }
}

// The chunk is restored as the other editions restore it, refused where
// they refuse it. Its bypass reaches the processor with the next block.
v3::TResult setState(void* face, v3::IBStream* stream) {
    Component* c = self<v3::IComponent>(face);
    if (c == nullptr || stream == nullptr) return v3::kInvalidArgument;
    bool bypassed = false;
    const v3::TResult result = restoreState(stream, *c->plugin_, bypassed);
    if (result == v3::kResultOk) {
        c->bypassed_.store(bypassed, std::memory_order_relaxed);
        c->bypassRestored_.store(true, std::memory_order_release);
    }
    return result;
}

v3::TResult getState(void* face, v3::IBStream* stream) {
    Component* c = self<v3::IComponent>(face);
    if (c == nullptr || stream == nullptr) return v3::kInvalidArgument;
    return saveState(stream, *c->plugin_, c->bypassed_.load(std::memory_order_relaxed));
}

constexpr v3::IComponentVtbl kComponentVtbl = {
    {unknownOf<v3::IComponent, Component>(), initializeNothing, terminateNothing},
    getControllerClassId,
    setIoMode,
    getBusCount,
    getBusInfo,
    getRoutingInfo,
    activateBus,
    setActive,
    setState,
    getState,
};

// IAudioProcessor

// Stereo in and out, nothing else.
v3::TResult setBusArrangements(void*, v3::SpeakerArrangement* inputs, int32_t numInputs,
                               v3::SpeakerArrangement* outputs, int32_t numOutputs) {
    const bool stereo = numInputs == 1 && numOutputs == 1 && inputs != nullptr && outputs != nullptr &&
                        inputs[0] == v3::kStereo && outputs[0] == v3::kStereo;
    return stereo ? v3::kResultOk : v3::kResultFalse;
}

v3::TResult getBusArrangement(void*, int32_t direction, int32_t index, v3::SpeakerArrangement* arrangement) {
    if (arrangement == nullptr || !isMainAudioBus(v3::kAudio, direction, index)) return v3::kInvalidArgument;
    *arrangement = v3::kStereo;
    return v3::kResultOk;
}

// The effect computes in single precision only.
v3::TResult canProcessSampleSize(void*, int32_t symbolicSampleSize) {
    return symbolicSampleSize == v3::kSample32 ? v3::kResultOk : v3::kResultFalse;
}

uint32_t getLatencySamples(void* face) {
    Component* c = self<v3::IAudioProcessor>(face);
    return c != nullptr && c->plugin_->initialDelay > 0 ? static_cast<uint32_t>(c->plugin_->initialDelay) : 0;
}

// While switched off. Any process mode: offline rendering sounds the same.
v3::TResult setupProcessing(void* face, v3::ProcessSetup* setup) {
    Component* c = self<v3::IAudioProcessor>(face);
    if (c == nullptr || setup == nullptr) return v3::kInvalidArgument;
    if (c->active_ || setup->symbolicSampleSize != v3::kSample32) return v3::kResultFalse;
    if (!c->plugin_->setAudioSettings(setup->sampleRate, setup->maxSamplesPerBlock)) return v3::kResultFalse;
    c->bypass_.prepare(*c->plugin_->bypassSwitch, setup->sampleRate);
    return v3::kResultOk;
}

v3::TResult setProcessing(void* face, v3::TBool) {
    return self<v3::IAudioProcessor>(face) != nullptr ? v3::kResultOk : v3::kInvalidArgument;
}

// The channels of a direction's main bus; null where the host gives none
// (the effect then reads silence or writes to scratch).
struct Channels {
    float* data[kChannels] = {};

    Channels(v3::AudioBusBuffers* buses, int32_t count) {
        if (buses == nullptr || count < 1 || buses[0].channelBuffers32 == nullptr) return;
        const int32_t channels = std::min(buses[0].numChannels, kChannels);
        for (int32_t ch = 0; ch < channels; ++ch) data[ch] = buses[0].channelBuffers32[ch];
    }

    // The channels `first` frames on.
    void from(uint32_t first, float* (&at)[kChannels]) const {
        for (int32_t ch = 0; ch < kChannels; ++ch) at[ch] = data[ch] != nullptr ? data[ch] + first : nullptr;
    }
};

void runAudio(Component& c, const Channels& in, const Channels& out, uint32_t first, uint32_t frames) {
    if (frames == 0) return;
    float* inputs[kChannels];
    float* outputs[kChannels];
    in.from(first, inputs);
    out.from(first, outputs);
    c.bypass_.run(*c.plugin_, inputs, outputs, frames);
}

// Tells the host a value the processor set itself, at the frame it took
// effect, as a change it made: the host passes it on to its controller and
// its automation. (Calling the host from here is what it must never see.) A
// point lies inside its block: one that took effect after the last frame is
// reported at the last, and one in a block of no frames at its start.
void report(Component& c, v3::IParameterChanges* changes, int index, uint32_t frame, uint32_t frames) {
    if (changes == nullptr || changes->vtbl == nullptr) return;
    const v3::ParamID id = c.ids_.idOf(index);
    int32_t queueIndex = 0;
    v3::IParamValueQueue* queue = changes->vtbl->addParameterData(changes, &id, &queueIndex);
    if (queue == nullptr || queue->vtbl == nullptr) return;
    const uint32_t inside = frames > 0 ? std::min(frame, frames - 1) : 0;
    int32_t pointIndex = 0;
    queue->vtbl->addPoint(queue, static_cast<int32_t>(inside), c.plugin_->getParameterNormalized(index),
                          &pointIndex);
}

// A program's values are reported where it takes effect. A value the host
// sends after it in the same block, at its frame or later, is reported too:
// the last value reported is then the one played, for hosts that take the
// reported values for their own (Ardour does, and would otherwise show and
// save the program's).
void applyChange(Component& c, const ChangePoint& point, uint32_t frame, uint32_t frames,
                 v3::ProcessData& data, bool& programInBlock) {
    if (std::isnan(point.value)) return;
    const ParamTarget target = c.ids_.targetOf(point.id);
    switch (target.kind) {
        case ParamTarget::kParam:
            c.plugin_->setParameterNormalized(target.index, static_cast<float>(point.value));
            if (programInBlock) report(c, data.outputParameterChanges, target.index, frame, frames);
            break;
        case ParamTarget::kBypass: {
            const bool bypassed = bypassOn(point.value);
            c.bypassed_.store(bypassed, std::memory_order_relaxed);
            c.bypass_.setEnabled(!bypassed);
            break;
        }
        case ParamTarget::kProgram:
            if (c.plugin_->numPrograms() == 0) break;
            c.plugin_->setProgram(programAt(c.plugin_->numPrograms(), point.value));
            for (int index = 0; index < c.plugin_->numParams(); ++index)
                report(c, data.outputParameterChanges, index, frame, frames);
            programInBlock = true;
            break;
        case ParamTarget::kNone:
            break;
    }
}

// Audio thread, while active. A block of no frames only carries parameter
// changes. One stamped before a frame already processed applies at once, one
// stamped past the block after its last frame. A VST 3 host can hand the
// processor values only with a block: the first block after switching on
// starts at those stamped with its first frame, as the other editions start
// at the values set before switching on, with no glide from the old ones.
// A state set since the last block starts this one at its bypass.
v3::TResult process(void* face, v3::ProcessData* data) {
    Component* c = self<v3::IAudioProcessor>(face);
    if (c == nullptr || data == nullptr) return v3::kInvalidArgument;
    if (!c->active_) return v3::kNotInitialized;
    if (data->symbolicSampleSize != v3::kSample32) return v3::kResultFalse;
    try {
        const uint32_t frames = data->numSamples > 0 ? static_cast<uint32_t>(data->numSamples) : 0;
        const Channels in(data->inputs, data->numInputs);
        const Channels out(data->outputs, data->numOutputs);
        if (data->outputs != nullptr && data->numOutputs > 0) data->outputs[0].silenceFlags = 0;
        if (c->bypassRestored_.exchange(false, std::memory_order_acquire))
            c->bypass_.jumpTo(!c->bypassed_.load(std::memory_order_relaxed));
        ChangePoints points(data->inputParameterChanges);
        ChangePoint point{};
        bool pending = points.next(point);
        bool programInBlock = false;
        if (c->starting_) {
            for (; pending && point.offset == 0; pending = points.next(point))
                applyChange(*c, point, 0, frames, *data, programInBlock);
            c->plugin_->reset();
            c->bypass_.jumpTo(!c->bypassed_.load(std::memory_order_relaxed));
            c->starting_ = false;
        }
        uint32_t done = 0;
        for (; pending; pending = points.next(point)) {
            const uint32_t at = std::clamp(static_cast<uint32_t>(point.offset), done, frames);
            runAudio(*c, in, out, done, at - done);
            done = at;
            applyChange(*c, point, at, frames, *data, programInBlock);
        }
        runAudio(*c, in, out, done, frames - done);
    } catch (...) {
        // The host's audio thread must go on; the next block tries again.
    }
    return v3::kResultOk;
}

uint32_t getTailSamples(void*) {
    return 0;
}

constexpr v3::IAudioProcessorVtbl kProcessorVtbl = {
    unknownOf<v3::IAudioProcessor, Component>(),
    setBusArrangements,
    getBusArrangement,
    canProcessSampleSize,
    getLatencySamples,
    setupProcessing,
    setProcessing,
    process,
    getTailSamples,
};

// IProcessContextRequirements: the effect reads no transport.
uint32_t getProcessContextRequirements(void*) {
    return 0;
}

constexpr v3::IProcessContextRequirementsVtbl kRequirementsVtbl = {
    unknownOf<v3::IProcessContextRequirements, Component>(),
    getProcessContextRequirements,
};

}  // namespace

bool Component::setUp() {
    if (plugin_->numInputs != kChannels || plugin_->numOutputs != kChannels) return false;
    component_.iface.vtbl = &kComponentVtbl;
    processor_.iface.vtbl = &kProcessorVtbl;
    requirements_.iface.vtbl = &kRequirementsVtbl;
    bypass_.prepare(*plugin_->bypassSwitch, plugin_->sampleRate);
    return true;
}

void* Component::faceFor(const uint8_t* iid) {
    if (asks<v3::FUnknown, v3::IPluginBase, v3::IComponent>(iid)) return &component_;
    if (asks<v3::IAudioProcessor>(iid)) return &processor_;
    if (asks<v3::IProcessContextRequirements>(iid)) return &requirements_;
    return nullptr;
}

}  // namespace rux::vst3
