// In-process fixtures for the binding: a probe effect that records what the
// binding does to it, a host callback that records what the plug-in asks, and
// a builder for the host's event lists.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Plugin.h"
#include "host/HostRecord.h"

// What the plug-in asked the host. The host finds itself through AEffect.user,
// as real hosts do.
class TestHost {
public:
    struct Call {
        int32_t opcode;
        int32_t index;
        VstIntPtr value;
    };

    static VstIntPtr callback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                              float) {
        TestHost& host = *static_cast<TestHost*>(effect->user);
        host.calls.push_back({opcode, index, value});
        if (opcode == audioMasterGetTime) return reinterpret_cast<VstIntPtr>(host.time);
        if (opcode == audioMasterProcessEvents) {
            const auto* list = static_cast<const VstEvents*>(ptr);
            // The pointers run on past the two the record declares.
            const auto* events = reinterpret_cast<VstEvent* const*>(
                reinterpret_cast<const unsigned char*>(list) + offsetof(VstEvents, events));
            std::vector<VstMidiEvent> copy;
            for (int32_t i = 0; i < list->numEvents; ++i) {
                copy.push_back(*reinterpret_cast<const VstMidiEvent*>(events[i]));
            }
            host.sent.push_back(copy);
        }
        return 0;
    }

    int count(int32_t opcode) const {
        int n = 0;
        for (const Call& c : calls) n += c.opcode == opcode;
        return n;
    }

    std::vector<Call> calls;
    const VstTimeInfo* time = nullptr;            // answer to audioMasterGetTime
    std::vector<std::vector<VstMidiEvent>> sent;  // one list per audioMasterProcessEvents
};

// Records the block cycle's calls as text, and what each block handed over.
class ProbeEffect : public rux::Plugin {
public:
    ProbeEffect() = default;
    explicit ProbeEffect(bool* destroyed) : destroyed_(destroyed) {}
    ~ProbeEffect() override {
        if (destroyed_ != nullptr) *destroyed_ = true;
    }

    void prepare(double rate, int blockSize) override {
        log.push_back("prepare " + std::to_string(static_cast<int>(rate)) + " " + std::to_string(blockSize));
    }
    void reset() override { log.push_back("reset"); }
    void process(rux::ProcessContext& context) override {
        log.push_back("process " + std::to_string(context.numFrames));
        midi.assign(context.midiEvents, context.midiEvents + context.numMidiEvents);
        transport = context.transport;
        firstSamples.clear();
        for (int32_t i = 0; i < context.numOutputs; ++i) {
            firstSamples.push_back(context.outputs[i] != nullptr ? context.outputs[i][0] : -1.0f);
        }
        if (onProcess) onProcess(context);
    }
    void onParameterChanged(int index, float plain) override { changes.push_back({index, plain}); }

    std::vector<std::string> log;
    std::vector<rux::MidiEvent> midi;  // the ordered queue of the last block
    rux::TransportInfo transport;      // of the last block
    std::vector<float> firstSamples;   // each output's first sample when process began
    std::vector<std::pair<int, float>> changes;
    std::function<void(rux::ProcessContext&)> onProcess;

private:
    bool* destroyed_ = nullptr;
};

// One instance through its host record, closed at the end of the test.
template <class Effect = ProbeEffect>
class Instance {
public:
    explicit Instance(std::unique_ptr<Effect> made = std::make_unique<Effect>(), bool withHost = true)
        : fx(made.get()) {
        effect = rux::vst2::createHostRecord(std::move(made), withHost ? &TestHost::callback : nullptr);
        effect->user = &host;
    }
    ~Instance() {
        if (effect != nullptr) dispatch(effClose);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    VstIntPtr dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void run(float** inputs, float** outputs, int32_t frames) {
        effect->processReplacing(effect, inputs, outputs, frames);
    }
    // A block on separate stereo buffers.
    void run(int32_t frames) {
        const size_t length = static_cast<size_t>(std::max(frames, 1));
        std::vector<float> in(length * 2, 0.0f), out(in.size(), 0.0f);
        float* ins[] = {in.data(), in.data() + length};
        float* outs[] = {out.data(), out.data() + length};
        run(ins, outs, frames);
    }

    TestHost host;
    Effect* fx;
    AEffect* effect;
};

// A host's event list: any mix of MIDI, sysex and null entries, with as many
// pointers after the header as there are entries.
class EventList {
public:
    EventList& midi(int32_t deltaFrames, uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0) {
        auto event = std::make_unique<VstMidiEvent>();
        std::memset(event.get(), 0, sizeof(VstMidiEvent));
        event->type = kVstMidiType;
        event->byteSize = sizeof(VstMidiEvent);
        event->deltaFrames = deltaFrames;
        event->midiData[0] = static_cast<char>(status);
        event->midiData[1] = static_cast<char>(data1);
        event->midiData[2] = static_cast<char>(data2);
        entries_.push_back(reinterpret_cast<VstEvent*>(event.get()));
        midi_.push_back(std::move(event));
        return *this;
    }
    EventList& sysex() {
        auto event = std::make_unique<VstMidiSysexEvent>();
        std::memset(event.get(), 0, sizeof(VstMidiSysexEvent));
        event->type = kVstSysExType;
        event->byteSize = sizeof(VstMidiSysexEvent);
        entries_.push_back(reinterpret_cast<VstEvent*>(event.get()));
        sysex_.push_back(std::move(event));
        return *this;
    }
    EventList& null() {
        entries_.push_back(nullptr);
        return *this;
    }
    VstEvents* get() {
        constexpr size_t header = offsetof(VstEvents, events) / sizeof(void*);
        storage_.assign(header + std::max<size_t>(entries_.size(), 2), nullptr);
        auto* list = reinterpret_cast<VstEvents*>(storage_.data());
        list->numEvents = static_cast<int32_t>(entries_.size());
        std::copy(entries_.begin(), entries_.end(), storage_.begin() + header);
        return list;
    }

private:
    std::vector<std::unique_ptr<VstMidiEvent>> midi_;
    std::vector<std::unique_ptr<VstMidiSysexEvent>> sysex_;
    std::vector<VstEvent*> entries_;
    std::vector<void*> storage_;
};

inline rux::ParamSpec makeParam(const char* id, float lo, float hi, float def,
                                rux::ParamKind kind = rux::ParamKind::Continuous) {
    rux::ParamSpec p;
    p.kind = kind;
    p.id = id;
    p.name = id;
    p.minValue = lo;
    p.maxValue = hi;
    p.defaultValue = def;
    return p;
}
