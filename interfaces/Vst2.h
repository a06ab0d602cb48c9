// Our own declarations of the VST 2.4 binary interface: the records a host and a
// plug-in exchange, and the constants both sides use. Written from the published
// layout; the static assertions at the end pin every offset for LP64 (x86_64,
// aarch64) and ILP32 (armhf), so a wrong declaration fails the build.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct AEffect;

using VstIntPtr = intptr_t;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value,
                                          void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// The plug-in provides this record and the host works through it: requests go to dispatcher, audio
// to processReplacing or processDoubleReplacing, parameter values to setParameter and
// getParameter. Each of them gets the record as its first argument, and the plug-in finds its
// instance again through object.
struct AEffect {
    // Must be kEffectMagic; a host looks at this word to tell whether it was given an effect at
    // all.
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // deprecated accumulating routine
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    // Bits of VstEffectFlags. They must agree with the pointers below: a host calls
    // processDoubleReplacing only if effFlagsCanDoubleReplacing is set.
    int32_t flags;
    VstIntPtr resvd1;  // belongs to the host
    VstIntPtr resvd2;  // belongs to the host
    // The latency in samples, which the host uses to line up other tracks. A host that has already
    // read it needs audioMasterIOChanged to learn of a new value.
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;  // the plug-in's own instance
    void* user;    // some hosts write here; never ours
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Reserved and to be zero. It belongs to the size the host expects: 136 + 56 = 192 bytes in
    // 64-bit builds, 88 + 56 = 144 in 32-bit ones.
    char future[56];
};

// The common view of an event. The first four fields are the same in the MIDI and sysex records,
// so type can be read here before the pointer is cast to the record it names. deltaFrames counts
// from the start of the next block.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Exactly as large as VstEvent, 32 bytes, with its own fields from offset 16 on in the place of
// data. A short MIDI message takes up to three bytes of midiData.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// Larger than VstEvent in 64-bit builds, 48 bytes against 32, so copying one as a VstEvent would
// lose the end. The message itself is outside, dumpBytes long at sysexDump, and must be copied
// separately to be kept.
struct VstMidiSysexEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

// The event list is variable-length: the host allocates room for numEvents
// pointers, the declared two are nominal only.
struct VstEvents {
    // Sets how far events may be read. Whoever builds a list reckons its size from the offset of
    // events: five events in a 64-bit build need 16 + 5 * 8 = 56 bytes, while sizeof covers two.
    int32_t numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

// Lent by the host in answer to audioMasterGetTime. Several fields hold something useful only if
// their bit is set in flags, so tempo, for example, is read after testing kVstTempoValid.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// Filled in for effGetParameterProperties. flags tells which group of fields counts: the float
// steps with kVstParameterUsesFloatStep, the integer steps with kVstParameterUsesIntStep, the two
// limits with kVstParameterUsesIntegerMinMax.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    int32_t flags;
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[8];
    int16_t displayIndex;
    int16_t category;
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

}  // extern "C"

// To be compared as a number. In memory a little-endian machine holds the letters backwards, 'P'
// first, so a comparison with the text would fail.
constexpr int32_t kEffectMagic = 0x56737450;  // 'VstP'
constexpr int32_t kVstVersion = 2400;

// Host -> plug-in requests (dispatcher opcodes).
enum VstEffectOpcode : int32_t {
    // effOpen begins the life of an effect and effClose ends it: the plug-in releases its instance
    // together with the AEffect, so the host must not touch the record afterwards.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    // The dispatcher's arguments serve each opcode differently: the sample rate comes in opt, as a
    // float, and the block size in value. Reading the wrong one gives 0 and no error.
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    // value is 1 to switch on and 0 to switch off. Rate and block size are set while the effect is
    // off, so this is the place to prepare what depends on them.
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    // Here ptr is the address of a pointer that the plug-in sets to its own data, and the result
    // is the byte count. The data must stay valid after the return, because the host copies it
    // later. effSetChunk brings the data in ptr and its length in value.
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Plug-in -> host requests (audioMaster opcodes). There is no opcode 5.
enum VstHostOpcode : int32_t {
    // The parameter is given in index and its new value, from 0 to 1, in opt. Edits made by hand
    // are framed by audioMasterBeginEdit and audioMasterEndEdit with the same index.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    // The result is a VstTimeInfo pointer carried in a VstIntPtr, which is why that type is as
    // wide as a pointer. It is 0 if the host has no time to give, so it must be tested before use.
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Joined with | into AEffect::flags: an effect with both processing routines and chunks has 16 +
// 32 + 4096 = 4144.
enum VstEffectFlags : int32_t {
    effFlagsHasEditor = 1,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsCanDoubleReplacing = 4096,
};

// The bits for playing, cycle and recording and those from kVstNanosValid to kVstClockValid have
// the same values as their counterparts in vst3::ProcessContext, but the fields they vouch for lie
// elsewhere in that record.
enum VstTimeInfoFlags : int32_t {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 2,
    kVstTransportCycleActive = 4,
    kVstTransportRecording = 8,
    kVstAutomationWriting = 64,
    kVstAutomationReading = 128,
    kVstNanosValid = 256,
    kVstPpqPosValid = 512,
    kVstTempoValid = 1024,
    kVstBarsValid = 2048,
    kVstCyclePosValid = 4096,
    kVstTimeSigValid = 8192,
    kVstSmpteValid = 16384,
    kVstClockValid = 32768,
};

enum VstEventType : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

enum VstPinFlags : int32_t {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
};

enum VstPlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

enum VstParameterFlags : int32_t {
    kVstParameterIsSwitch = 1,
    kVstParameterUsesIntegerMinMax = 2,
    kVstParameterUsesFloatStep = 4,
    kVstParameterUsesIntStep = 8,
};

enum VstProcessPrecision : int32_t {
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

// Text limits: the characters a plug-in writes at most into a host's buffer,
// which must hold one byte more for the terminating NUL. Parameter texts get
// 31 rather than the nominal 8, as hosts give them 64-byte buffers.
constexpr size_t kVstProgramNameChars = 24;
constexpr size_t kVstParamTextChars = 31;  // parameter label, display and name
constexpr size_t kVstEffectNameChars = 32;
constexpr size_t kVstVendorChars = 64;
constexpr size_t kVstProductChars = 64;
// Tied to the arrays declared above: 63 characters and the NUL fill label[64], and 7 and the NUL
// fill shortLabel[8]. A change to one needs a change to the other.
constexpr size_t kVstPropertyLabelChars = 63;      // VstParameterProperties.label
constexpr size_t kVstPropertyShortLabelChars = 7;  // VstParameterProperties.shortLabel

// Layout checks. Both pointer widths are spelled out so that each of our three
// builds checks the layout it actually compiles.
#define VST2_CHECK(record, field, lp64, ilp32)                                        \
    static_assert(offsetof(record, field) == (sizeof(void*) == 8 ? (lp64) : (ilp32)), \
                  #record "." #field " offset")

// The checks choose the 32-bit column for any pointer that is not 8 bytes wide, so other widths
// have to be ruled out first.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "LP64 or ILP32 only");

VST2_CHECK(AEffect, magic, 0, 0);
VST2_CHECK(AEffect, dispatcher, 8, 4);
VST2_CHECK(AEffect, process, 16, 8);
VST2_CHECK(AEffect, setParameter, 24, 12);
VST2_CHECK(AEffect, getParameter, 32, 16);
VST2_CHECK(AEffect, numPrograms, 40, 20);
VST2_CHECK(AEffect, numParams, 44, 24);
VST2_CHECK(AEffect, numInputs, 48, 28);
VST2_CHECK(AEffect, numOutputs, 52, 32);
VST2_CHECK(AEffect, flags, 56, 36);
// flags ends at 60 in 64-bit builds, so four bytes of padding precede this pointer-sized field; in
// 32-bit builds it follows at once.
VST2_CHECK(AEffect, resvd1, 64, 40);
VST2_CHECK(AEffect, resvd2, 72, 44);
VST2_CHECK(AEffect, initialDelay, 80, 48);
VST2_CHECK(AEffect, realQualities, 84, 52);
VST2_CHECK(AEffect, offQualities, 88, 56);
VST2_CHECK(AEffect, ioRatio, 92, 60);
VST2_CHECK(AEffect, object, 96, 64);
VST2_CHECK(AEffect, user, 104, 68);
VST2_CHECK(AEffect, uniqueID, 112, 72);
VST2_CHECK(AEffect, version, 116, 76);
VST2_CHECK(AEffect, processReplacing, 120, 80);
VST2_CHECK(AEffect, processDoubleReplacing, 128, 84);
VST2_CHECK(AEffect, future, 136, 88);
static_assert(sizeof(AEffect) == (sizeof(void*) == 8 ? 192 : 144), "AEffect size");

VST2_CHECK(VstEvent, type, 0, 0);
VST2_CHECK(VstEvent, byteSize, 4, 4);
VST2_CHECK(VstEvent, deltaFrames, 8, 8);
VST2_CHECK(VstEvent, flags, 12, 12);
VST2_CHECK(VstEvent, data, 16, 16);
static_assert(sizeof(VstEvent) == 32, "VstEvent size");

VST2_CHECK(VstMidiEvent, type, 0, 0);
VST2_CHECK(VstMidiEvent, byteSize, 4, 4);
VST2_CHECK(VstMidiEvent, deltaFrames, 8, 8);
VST2_CHECK(VstMidiEvent, flags, 12, 12);
VST2_CHECK(VstMidiEvent, noteLength, 16, 16);
VST2_CHECK(VstMidiEvent, noteOffset, 20, 20);
VST2_CHECK(VstMidiEvent, midiData, 24, 24);
VST2_CHECK(VstMidiEvent, detune, 28, 28);
VST2_CHECK(VstMidiEvent, noteOffVelocity, 29, 29);
VST2_CHECK(VstMidiEvent, reserved1, 30, 30);
VST2_CHECK(VstMidiEvent, reserved2, 31, 31);
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent size");

VST2_CHECK(VstMidiSysexEvent, dumpBytes, 16, 16);
VST2_CHECK(VstMidiSysexEvent, resvd1, 24, 20);
VST2_CHECK(VstMidiSysexEvent, sysexDump, 32, 24);
VST2_CHECK(VstMidiSysexEvent, resvd2, 40, 28);
static_assert(sizeof(VstMidiSysexEvent) == (sizeof(void*) == 8 ? 48 : 32), "sysex size");

VST2_CHECK(VstEvents, numEvents, 0, 0);
VST2_CHECK(VstEvents, reserved, 8, 4);
VST2_CHECK(VstEvents, events, 16, 8);
static_assert(sizeof(VstEvents) == (sizeof(void*) == 8 ? 32 : 16), "VstEvents size");

// No pointers, and the eight doubles come first at multiples of 8, so one layout serves both
// widths: 8 * 8 + 6 * 4 = 88 bytes.
VST2_CHECK(VstTimeInfo, samplePos, 0, 0);
VST2_CHECK(VstTimeInfo, sampleRate, 8, 8);
VST2_CHECK(VstTimeInfo, nanoSeconds, 16, 16);
VST2_CHECK(VstTimeInfo, ppqPos, 24, 24);
VST2_CHECK(VstTimeInfo, tempo, 32, 32);
VST2_CHECK(VstTimeInfo, barStartPos, 40, 40);
VST2_CHECK(VstTimeInfo, cycleStartPos, 48, 48);
VST2_CHECK(VstTimeInfo, cycleEndPos, 56, 56);
VST2_CHECK(VstTimeInfo, timeSigNumerator, 64, 64);
VST2_CHECK(VstTimeInfo, timeSigDenominator, 68, 68);
VST2_CHECK(VstTimeInfo, smpteOffset, 72, 72);
VST2_CHECK(VstTimeInfo, smpteFrameRate, 76, 76);
VST2_CHECK(VstTimeInfo, samplesToNextClock, 80, 80);
VST2_CHECK(VstTimeInfo, flags, 84, 84);
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo size");

VST2_CHECK(VstPinProperties, label, 0, 0);
VST2_CHECK(VstPinProperties, flags, 64, 64);
VST2_CHECK(VstPinProperties, arrangementType, 68, 68);
VST2_CHECK(VstPinProperties, shortLabel, 72, 72);
VST2_CHECK(VstPinProperties, future, 80, 80);
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties size");

VST2_CHECK(VstParameterProperties, stepFloat, 0, 0);
VST2_CHECK(VstParameterProperties, smallStepFloat, 4, 4);
VST2_CHECK(VstParameterProperties, largeStepFloat, 8, 8);
VST2_CHECK(VstParameterProperties, label, 12, 12);
VST2_CHECK(VstParameterProperties, flags, 76, 76);
VST2_CHECK(VstParameterProperties, minInteger, 80, 80);
VST2_CHECK(VstParameterProperties, maxInteger, 84, 84);
VST2_CHECK(VstParameterProperties, stepInteger, 88, 88);
VST2_CHECK(VstParameterProperties, largeStepInteger, 92, 92);
VST2_CHECK(VstParameterProperties, shortLabel, 96, 96);
VST2_CHECK(VstParameterProperties, displayIndex, 104, 104);
VST2_CHECK(VstParameterProperties, category, 106, 106);
VST2_CHECK(VstParameterProperties, numParametersInCategory, 108, 108);
VST2_CHECK(VstParameterProperties, reserved, 110, 110);
VST2_CHECK(VstParameterProperties, categoryLabel, 112, 112);
VST2_CHECK(VstParameterProperties, future, 136, 136);
static_assert(sizeof(VstParameterProperties) == 152, "VstParameterProperties size");

#undef VST2_CHECK
