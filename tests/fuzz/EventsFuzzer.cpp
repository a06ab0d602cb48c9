// MIDI delivery (effProcessEvents) with any event lists, between blocks of any
// length. The input is read as a little program of host actions:
//   0: deliver a list of events, each described by the next bytes
//   1: process a block of 1 to 1024 frames
//   2: switch the plug-in on (which drops the queue)
//   3: move a parameter or select a program
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzedInstance.h"

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{byte()} << (8 * i);
        return static_cast<int32_t>(v);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// One host event list. Every record has exactly the size of its type, and the
// pointer list exactly numEvents entries (at least the two the header
// declares), so a read past either shows.
class EventList {
public:
    void add(Reader& in) {
        const uint8_t kind = in.byte() % 8;
        if (kind == 0) {  // a null entry
            entries_.push_back(nullptr);
            return;
        }
        if (kind == 1) {  // sysex, with a dump the plug-in must not read
            auto sysex = std::make_unique<VstMidiSysexEvent>();
            std::memset(sysex.get(), 0, sizeof *sysex);
            sysex->type = kVstSysExType;
            sysex->byteSize = sizeof *sysex;
            sysex->deltaFrames = in.int32();
            sysex->dumpBytes = 0;
            entries_.push_back(reinterpret_cast<VstEvent*>(sysex.get()));
            sysexes_.push_back(std::move(sysex));
            return;
        }
        if (kind == 2) {  // some other event type, in a plain VstEvent record
            auto other = std::make_unique<VstEvent>();
            std::memset(other.get(), 0, sizeof *other);
            other->type = 2 + in.byte() % 8;
            other->byteSize = sizeof *other;
            entries_.push_back(other.get());
            others_.push_back(std::move(other));
            return;
        }
        auto midi = std::make_unique<VstMidiEvent>();
        std::memset(midi.get(), 0, sizeof *midi);
        midi->type = kVstMidiType;
        midi->byteSize = in.byte() % 2 ? sizeof *midi : in.int32();
        midi->deltaFrames = in.byte() % 4 ? in.byte() * 17 - 200 : in.int32();
        midi->flags = in.byte();
        for (int i = 0; i < 4; ++i) midi->midiData[i] = static_cast<char>(in.byte());
        entries_.push_back(reinterpret_cast<VstEvent*>(midi.get()));
        midis_.push_back(std::move(midi));
    }

    // A count that disagrees with the entries is the host's fault, not tried.
    VstEvents* list() {
        const size_t header = offsetof(VstEvents, events);
        const size_t slots = entries_.size() < 2 ? 2 : entries_.size();
        storage_.assign(header + slots * sizeof(VstEvent*), 0);
        auto* events = reinterpret_cast<VstEvents*>(storage_.data());
        events->numEvents = static_cast<int32_t>(entries_.size());
        if (!entries_.empty()) {
            std::memcpy(storage_.data() + header, entries_.data(), entries_.size() * sizeof(VstEvent*));
        }
        return events;
    }

private:
    std::vector<VstEvent*> entries_;
    std::vector<std::unique_ptr<VstMidiEvent>> midis_;
    std::vector<std::unique_ptr<VstMidiSysexEvent>> sysexes_;
    std::vector<std::unique_ptr<VstEvent>> others_;
    std::vector<uint8_t> storage_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzedInstance instance;
    Reader in(data, size);
    for (int action = 0; action < 32 && !in.empty(); ++action) {
        switch (in.byte() % 4) {
            case 0: {
                // Up to 1,530 events, past the queue's 1,024.
                const int count = in.byte() % 2 ? in.byte() % 16 : in.byte() * 6;
                EventList events;
                for (int i = 0; i < count; ++i) events.add(in);
                if (instance.dispatch(effProcessEvents, 0, 0, events.list()) != 1)
                    fuzz::fail("effProcessEvents");
                break;
            }
            case 1:
                instance.processBlock(1 + (in.byte() | in.byte() << 8) % 1024);
                break;
            case 2:
                if (instance.dispatch(effMainsChanged, 0, 1) != 0) fuzz::fail("effMainsChanged");
                break;
            case 3: {
                const uint8_t what = in.byte();
                if (what % 2) {
                    // -1 to 5: an index past either end selects nothing.
                    const int32_t index = what / 2 % 7 - 1;
                    const VstIntPtr before = instance.dispatch(effGetProgram);
                    if (instance.dispatch(effSetProgram, 0, index) != 0) fuzz::fail("effSetProgram", index);
                    const bool valid = index >= 0 && index < instance.effect->numPrograms;
                    if (instance.dispatch(effGetProgram) != (valid ? index : before)) {
                        fuzz::fail("program selected", index);
                    }
                } else {
                    // 0 to 1.275: stored as set, or clamped to 1.
                    const int32_t index = what / 2 % 2;
                    const float value = static_cast<float>(in.byte()) / 200.0f;
                    instance.effect->setParameter(instance.effect, index, value);
                    if (instance.effect->getParameter(instance.effect, index) != std::min(value, 1.0f)) {
                        fuzz::fail("parameter not stored as set", index);
                    }
                }
                break;
            }
        }
    }
    instance.checkInvariants();
    return 0;
}
