// A minimal VST 2 plug-in for testing the host-side library: one parameter,
// two programs, a chunk that is the parameter's four bytes, and a
// processReplacing that asks for the time and copies input times the
// parameter to the output. Built several times with one of these defines:
//   FAKE_ENTRY_MAIN  exports the entry as main only (like older plug-ins)
//   FAKE_NULL        the entry returns null
//   FAKE_BAD_MAGIC   the entry returns a record with a wrong magic
//   FAKE_NO_ENTRY    exports no entry at all
#include <cstring>

#include "interfaces/Vst2.h"

namespace {

#ifdef FAKE_NULL
constexpr bool kReturnsNull = true;
#else
constexpr bool kReturnsNull = false;
#endif
#ifdef FAKE_BAD_MAGIC
constexpr int32_t kMagic = 0x12345678;
#else
constexpr int32_t kMagic = kEffectMagic;
#endif

struct Fake {
    AEffect effect{};
    audioMasterCallback host = nullptr;
    float gain = 0.5f;
    int32_t program = 0;
    float chunk = 0.0f;
    double lastTempo = 0.0;
};

Fake* self(AEffect* e) {
    return static_cast<Fake*>(e->object);
}

VstIntPtr dispatcher(AEffect* e, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float) {
    Fake* f = self(e);
    switch (opcode) {
        case effClose:
            delete f;
            return 0;
        case effSetProgram:
            f->program = static_cast<int32_t>(value);
            return 0;
        case effGetProgram:
            return f->program;
        case effGetProgramName:
            std::strcpy(static_cast<char*>(ptr), f->program == 0 ? "Soft" : "Loud");
            return 0;
        case effGetProgramNameIndexed:
            if (index < 0 || index > 1) return 0;
            std::strcpy(static_cast<char*>(ptr), index == 0 ? "Soft" : "Loud");
            return 1;
        case effGetParamName:
            std::strcpy(static_cast<char*>(ptr), "Gain");
            return 0;
        case effGetParamLabel:
            std::strcpy(static_cast<char*>(ptr), "x");
            return 0;
        case effGetParamDisplay:
            std::strcpy(static_cast<char*>(ptr), f->gain >= 0.5f ? "high" : "low");
            return 0;
        case effString2Parameter:
            if (std::strcmp(static_cast<char*>(ptr), "max") != 0) return 0;
            f->gain = 1.0f;
            return 1;
        case effGetChunk:
            f->chunk = f->gain;
            *static_cast<void**>(ptr) = &f->chunk;
            return sizeof f->chunk;
        case effSetChunk:
            if (value != sizeof(float)) return 0;
            std::memcpy(&f->gain, ptr, sizeof(float));
            return 1;
        case effGetInputProperties:
        case effGetOutputProperties:
            if (index != 0) return 0;
            std::strcpy(static_cast<VstPinProperties*>(ptr)->label,
                        opcode == effGetInputProperties ? "I" : "O");
            return 1;
        case effGetParameterProperties:
            static_cast<VstParameterProperties*>(ptr)->flags = kVstParameterIsSwitch;
            return 1;
        case effGetEffectName:
            std::strcpy(static_cast<char*>(ptr), "Fake");
            return 1;
        case effGetVendorString:
            std::strcpy(static_cast<char*>(ptr), "Nobody");
            return 1;
        case effGetProductString:
            std::strcpy(static_cast<char*>(ptr), "Fake Product");
            return 1;
        case effCanDo:
            return std::strcmp(static_cast<char*>(ptr), "receiveVstTimeInfo") == 0 ? 1 : -1;
        default:
            return 0;
    }
}

void setParameter(AEffect* e, int32_t index, float value) {
    if (index == 0) self(e)->gain = value;
}

float getParameter(AEffect* e, int32_t index) {
    return index == 0 ? self(e)->gain : 0.0f;
}

void processReplacing(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    Fake* f = self(e);
    auto* time =
        reinterpret_cast<VstTimeInfo*>(f->host(e, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0.0f));
    f->lastTempo = time ? time->tempo : 0.0;
    for (int32_t i = 0; i < frames; ++i) outputs[0][i] = inputs[0][i] * f->gain;
}

[[maybe_unused]] AEffect* create(audioMasterCallback host) {
    if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0 || kReturnsNull) return nullptr;
    if (kMagic != kEffectMagic) {
        // Nothing a host could close, so nothing allocated.
        static AEffect foreign{};
        foreign.magic = kMagic;
        return &foreign;
    }
    auto* f = new Fake;
    f->host = host;
    AEffect& e = f->effect;
    e.magic = kEffectMagic;
    e.dispatcher = dispatcher;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = 2;
    e.numParams = 1;
    e.numInputs = 1;
    e.numOutputs = 1;
    e.flags = effFlagsCanReplacing;
    e.object = f;
    e.processReplacing = processReplacing;
    // A call back to the host with the record, before the host has attached it.
    host(&e, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    return &e;
}

}  // namespace

#if defined(FAKE_ENTRY_MAIN)
// Named main in the symbol table only: C++ reserves the name for programs.
extern "C" __attribute__((visibility("default"))) AEffect* fakeMain(audioMasterCallback host) __asm__("main");
extern "C" AEffect* fakeMain(audioMasterCallback host) {
    return create(host);
}
#elif !defined(FAKE_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    return create(host);
}
#else
// Exports something, so the file is a loadable library without an entry.
extern "C" __attribute__((visibility("default"))) int fakeNothing() {
    return 0;
}
#endif
