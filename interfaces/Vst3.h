// Our own declarations of the VST 3 binary interface, as far as a stereo
// effect and a small offline host use it: the module entry and the class
// factory, the component, the audio processor, the edit controller with its
// units and programs, messages between component and controller, streams,
// parameter changes, and the host's context. Written from the published
// layout and interface ids; the static assertions at the end pin every offset
// and every vtable slot for LP64 (x86_64, aarch64) and ILP32 (armhf), so a wrong
// declaration fails the build.
//
// VST 3 is a C++ interface; on Linux an object of it is a pointer to a table
// of function pointers, each taking the object first, as a C++ virtual call
// does. So every interface here is such a table (`...Vtbl`), with the table of
// the interface it extends as its first member, and the object is a record
// whose first word points to the table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst3 {

using TResult = int32_t;
using TBool = uint8_t;
using TChar = char16_t;  // UTF-16 text
using String128 = TChar[128];
using TUID = uint8_t[16];
using ParamID = uint32_t;
using ParamValue = double;  // normalised, 0 to 1
using UnitID = int32_t;
using ProgramListID = int32_t;
using SpeakerArrangement = uint64_t;  // one bit per speaker

// Result codes as on Linux; Windows uses COM's HRESULT values instead.
enum : TResult {
    // Success is zero, and kResultTrue is the same zero, so a result must be compared with a named
    // code. Testing it like a bool turns the meaning round: kResultFalse, 1, would count as true.
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// An interface or class id. The published ids are four 32-bit words; Linux
// lays each out most significant byte first (Windows swaps the bytes of the
// first word's halves for COM).
struct Uid {
    // Wrapped in a record because a bare array cannot be returned from makeUid or assigned.
    uint8_t bytes[16];
};

// Puts the words one after the other, high byte first, whatever the byte order of the machine.
// Being constexpr, it lets the ids below be compile-time constants.
constexpr Uid makeUid(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t words[4] = {a, b, c, d};
    Uid uid{};
    // i / 4 picks the word and i % 4 the byte in it. For i = 5 that is words[1] >> 16, its second
    // byte; for i = 15 it is words[3] >> 0, so the 0x46 that ends FUnknown's id lands in the last
    // byte.
    for (int i = 0; i < 16; ++i) uid.bytes[i] = static_cast<uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
    return uid;
}

// Takes a bare pointer because a TUID parameter arrives as one, its length lost. The caller must
// make sure that 16 bytes can be read there; null is not tested for.
inline bool sameUid(const uint8_t* bytes, const Uid& uid) {
    for (int i = 0; i < 16; ++i)
        if (bytes[i] != uid.bytes[i]) return false;
    return true;
}

// Lengths of the fixed text fields, NUL included.
constexpr size_t kVendorSize = 64;
constexpr size_t kUrlSize = 256;
constexpr size_t kEmailSize = 128;
constexpr size_t kClassNameSize = 64;
constexpr size_t kCategorySize = 32;
constexpr size_t kSubCategoriesSize = 128;
constexpr size_t kVersionSize = 64;
constexpr size_t kString128Size = 128;

// The class categories a factory lists.
constexpr char kVstAudioEffectClass[] = "Audio Module Class";
constexpr char kVstComponentControllerClass[] = "Component Controller Class";

// Interfaces passed through without being declared further: events (this is
// an audio effect) and editor views (none is offered).
struct Event;
// Declared by name alone, so pointers to these can be passed on, but code that has just this
// header can neither create one nor look inside.
struct IPlugView;

// FUnknown: every interface starts with these three.
struct FUnknownVtbl {
    // Asks the object for another of its interfaces. On success *object carries a reference that
    // the caller must release; for an unknown id it is set to null and kNoInterface returned. The
    // pointer may differ from self, since each table needs a record of its own whose first word
    // points to it.
    TResult (*queryInterface)(void* self, const TUID iid, void** object);
    uint32_t (*addRef)(void* self);
    // Gives back one reference and answers how many are left. At 0 the object may be gone, so
    // neither self nor its table may be used after that.
    uint32_t (*release)(void* self);
};
struct FUnknown {
    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    const FUnknownVtbl* vtbl;
};

// IPluginBase: the component and the controller are initialised with the
// host's context and terminated before release.
struct IPluginBaseVtbl {
    // As the first member it places the three basic calls in slots 0 to 2, so a pointer to this
    // interface also works where an FUnknown is expected. A call names the inner table:
    // object->vtbl->unknown.release(object).
    FUnknownVtbl unknown;
    // The context comes as a plain FUnknown; the plug-in asks it for IHostApplication by
    // queryInterface and must cope with a host that does not have it. To use the context later it
    // has to hold a reference until terminate.
    TResult (*initialize)(void* self, FUnknown* context);
    TResult (*terminate)(void* self);
};
struct IPluginBase {
    static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    const IPluginBaseVtbl* vtbl;
};

// The factory: the module's one object, listing and creating its classes.
struct PFactoryInfo {
    // Kept inside the record because ParameterInfo has a kNoFlags too, and at namespace level the
    // two names would collide.
    enum : int32_t {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,  // text in the PClassInfoW records is UTF-16
    };
    char vendor[kVendorSize];
    char url[kUrlSize];
    char email[kEmailSize];
    int32_t flags;
};

// The oldest of the three class records. The host provides the storage and the factory fills it,
// so texts have to be cut to their array with room for the NUL. The 116 bytes contain no padding.
struct PClassInfo {
    enum : int32_t { kManyInstances = 0x7FFFFFFF };
    TUID cid;
    int32_t cardinality;
    char category[kCategorySize];
    char name[kClassNameSize];
};

struct PClassInfo2 {
    enum : uint32_t { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };
    TUID cid;
    int32_t cardinality;
    char category[kCategorySize];
    char name[kClassNameSize];
    uint32_t classFlags;
    char subCategories[kSubCategoriesSize];  // "Fx|Dynamics", separated by '|'
    char vendor[kVendorSize];
    char version[kVersionSize];
    char sdkVersion[kVersionSize];
};

// PClassInfo2 with its names in UTF-16.
struct PClassInfoW {
    // cid, cardinality and category lie as in PClassInfo2. From name on the offsets part, so the
    // two records cannot be filled through one pointer, and category and subCategories remain
    // 8-bit text.
    TUID cid;
    int32_t cardinality;
    char category[kCategorySize];
    TChar name[kClassNameSize];
    uint32_t classFlags;
    char subCategories[kSubCategoriesSize];
    TChar vendor[kVendorSize];
    TChar version[kVersionSize];
    TChar sdkVersion[kVersionSize];
};

// The host reads countClasses() and then asks for indexes from 0 up to one less. The cid found in
// a class record is what it passes to createInstance.
struct IPluginFactoryVtbl {
    FUnknownVtbl unknown;
    TResult (*getFactoryInfo)(void* self, PFactoryInfo* info);
    int32_t (*countClasses)(void* self);
    TResult (*getClassInfo)(void* self, int32_t index, PClassInfo* info);
    // cid selects the class and iid the interface wanted on the new object. What arrives in
    // *object already holds one reference for the caller, who must cast it to the record belonging
    // to iid.
    TResult (*createInstance)(void* self, const TUID cid, const TUID iid, void** object);
};
struct IPluginFactory {
    static constexpr Uid iid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    const IPluginFactoryVtbl* vtbl;
};

// Extends the older table by nesting it, so a single ten-slot IPluginFactory3Vtbl can answer for
// FUnknown and for all three factory ids: the older interfaces read just its beginning.
struct IPluginFactory2Vtbl {
    IPluginFactoryVtbl factory;
    TResult (*getClassInfo2)(void* self, int32_t index, PClassInfo2* info);
};
struct IPluginFactory2 {
    static constexpr Uid iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    const IPluginFactory2Vtbl* vtbl;
};

struct IPluginFactory3Vtbl {
    IPluginFactory2Vtbl factory2;
    TResult (*getClassInfoUnicode)(void* self, int32_t index, PClassInfoW* info);
    // Gives the factory the host's context before any class is created, earlier than
    // IPluginBase::initialize does.
    TResult (*setHostContext)(void* self, FUnknown* context);
};
struct IPluginFactory3 {
    static constexpr Uid iid = makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
    const IPluginFactory3Vtbl* vtbl;
};

// What the module exports, with C linkage: GetPluginFactory always,
// ModuleEntry (called once after loading, with dlopen's handle) and
// ModuleExit (once before unloading) on Linux.
extern "C" {
using GetPluginFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* libraryHandle);
using ModuleExitProc = bool (*)();
}
// The names to look up with dlsym; the address found is cast to the matching type above. They need
// C linkage in the module, as C++ name mangling would change them.
constexpr char kGetPluginFactoryName[] = "GetPluginFactory";
constexpr char kModuleEntryName[] = "ModuleEntry";
constexpr char kModuleExitName[] = "ModuleExit";

// IBStream: the bytes of a state, read or written by the plug-in.
struct IBStreamVtbl {
    FUnknownVtbl unknown;
    // numBytes is a signed 32-bit count, whereas positions have 64 bits. The number really moved
    // comes back through the last argument and can be smaller than asked, so a reader has to check
    // it and not the result code alone.
    TResult (*read)(void* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
    // buffer is not const although the stream only reads from it, so constant data has to be cast
    // on the way in.
    TResult (*write)(void* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
    // position counts from the place mode names: the start, the current position or the end. The
    // new position, from the start, comes back through result.
    TResult (*seek)(void* self, int64_t position, int32_t mode, int64_t* result);
    TResult (*tell)(void* self, int64_t* position);
};
struct IBStream {
    enum : int32_t { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };  // seek modes
    static constexpr Uid iid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    const IBStreamVtbl* vtbl;
};

// Buses.
enum : int32_t { kAudio = 0, kEvent = 1 };                              // media types
// These enumerations share the values 0 and 1 and one integer type, so the compiler does not
// notice swapped arguments: getBusCount(self, kOutput, kAudio) passes 1, 0 and asks for event
// inputs instead of audio outputs.
enum : int32_t { kInput = 0, kOutput = 1 };                             // bus directions
enum : int32_t { kMain = 0, kAux = 1 };                                 // bus types
enum : int32_t { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };  // I/O modes

// The number of set bits is the number of channels: kStereo is 3, two speakers. The shifts are
// done in int, so a speaker at bit 31 or above would need a 64-bit constant.
enum : SpeakerArrangement {
    kSpeakerL = 1 << 0,
    kSpeakerR = 1 << 1,
    kStereo = kSpeakerL | kSpeakerR,
};

// Filled by the component for one bus. kDefaultActive tells the host which buses are meant to be
// on from the start; the host still switches them with activateBus.
struct BusInfo {
    enum : uint32_t { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
    int32_t mediaType;
    int32_t direction;
    int32_t channelCount;
    String128 name;
    int32_t busType;
    uint32_t flags;
};

struct RoutingInfo {
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;
};

// IComponent: the processing side, its buses and its state.
struct IComponentVtbl {
    IPluginBaseVtbl base;
    // Links the two halves: the host passes the id it gets here to the factory's createInstance to
    // obtain the controller. A plug-in whose component is also its controller can be asked for
    // IEditController by queryInterface instead.
    TResult (*getControllerClassId)(void* self, TUID classId);
    TResult (*setIoMode)(void* self, int32_t mode);
    int32_t (*getBusCount)(void* self, int32_t mediaType, int32_t direction);
    TResult (*getBusInfo)(void* self, int32_t mediaType, int32_t direction, int32_t index, BusInfo* bus);
    TResult (*getRoutingInfo)(void* self, RoutingInfo* in, RoutingInfo* out);
    TResult (*activateBus)(void* self, int32_t mediaType, int32_t direction, int32_t index, TBool state);
    // Switches the component on or off as a whole. The host calls setupProcessing while it is off,
    // so this is where memory for that setup can be taken; setProcessing then starts and stops the
    // flow of blocks in between.
    TResult (*setActive)(void* self, TBool state);
    // Both streams start at their current position. What getState writes goes not only to setState
    // but also to the controller's setComponentState, so both halves must read the same format.
    TResult (*setState)(void* self, IBStream* state);
    TResult (*getState)(void* self, IBStream* state);
};
struct IComponent {
    static constexpr Uid iid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    const IComponentVtbl* vtbl;
};

// Processing.
enum : int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };  // process modes
enum : int32_t { kSample32 = 0, kSample64 = 1 };                // symbolic sample sizes

// maxSamplesPerBlock is the upper limit for ProcessData::numSamples until the next setup; shorter
// blocks are normal. Three integers end at 12, and padding brings the sample rate to 16.
struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};

// One bus. ProcessData points to an array of these, so the size counts as much as the offsets: in
// 32-bit builds the fields end at 20, and the alignment of silenceFlags rounds that up to 24.
struct AudioBusBuffers {
    int32_t numChannels;
    uint64_t silenceFlags;  // bit n: channel n is silent
    // Both members occupy the same pointer. symbolicSampleSize says which one is valid: kSample32
    // the first, kSample64 the second. Reading the other would take floats for doubles.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct Chord {
    uint8_t keyNote;
    uint8_t rootNote;
    int16_t chordMask;
};

struct FrameRate {
    uint32_t framesPerSecond;
    uint32_t flags;
};

// Where the block is in the host's timeline; `state` says which fields hold.
struct ProcessContext {
    // The sample rate and projectTimeSamples have no bit here, so there is nothing to test before
    // reading them. A host that is playing and knows the tempo sets 2 + 1024 = 1026; the tempo
    // must not be used if its bit is missing.
    enum : uint32_t {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    uint32_t state;
    double sampleRate;
    int64_t projectTimeSamples;
    int64_t systemTime;  // nanoseconds
    int64_t continuousTimeSamples;
    double projectTimeMusic;  // quarter notes
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;  // beats per minute
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    Chord chord;
    int32_t smpteOffsetSubframes;
    FrameRate frameRate;
    int32_t samplesToNextClock;
};

// IParamValueQueue: one parameter's changes within a block, by sample offset.
struct IParamValueQueueVtbl {
    FUnknownVtbl unknown;
    // Returns the id itself and not a result code, as the two counts in these tables do too. A
    // queue belongs to one parameter.
    ParamID (*getParameterId)(void* self);
    int32_t (*getPointCount)(void* self);
    // Points are numbered from 0 to getPointCount() - 1 and ordered by sample offset, so the last
    // one holds the value at the end of the block. Offsets count from the start of the block.
    TResult (*getPoint)(void* self, int32_t index, int32_t* sampleOffset, ParamValue* value);
    TResult (*addPoint)(void* self, int32_t sampleOffset, ParamValue value, int32_t* index);
};
struct IParamValueQueue {
    static constexpr Uid iid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    const IParamValueQueueVtbl* vtbl;
};

// IParameterChanges: the queues of the parameters that change within a block.
struct IParameterChangesVtbl {
    FUnknownVtbl unknown;
    int32_t (*getParameterCount)(void* self);
    // With no result code to return, a missing queue can be told only by a null pointer. index is
    // the place among the changed parameters, not the parameter's index in the controller.
    IParamValueQueue* (*getParameterData)(void* self, int32_t index);
    // The way to report a parameter from the processor: the queue for the id comes back, its place
    // goes to *index, and addPoint on it adds the values.
    IParamValueQueue* (*addParameterData)(void* self, const ParamID* id, int32_t* index);
};
struct IParameterChanges {
    static constexpr Uid iid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    const IParameterChangesVtbl* vtbl;
};

struct IEventListVtbl {
    FUnknownVtbl unknown;
    int32_t (*getEventCount)(void* self);
    // As Event has no definition here, a caller cannot declare one to be filled; getEventCount is
    // usable without it.
    TResult (*getEvent)(void* self, int32_t index, Event* event);
    TResult (*addEvent)(void* self, Event* event);
};
struct IEventList {
    static constexpr Uid iid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
    const IEventListVtbl* vtbl;
};

// What one call of process receives. The lists and the context are pointers that may be null, so
// each must be tested. A call with numSamples 0 serves to hand over parameter changes without
// audio, and then no buffers need to be there.
struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;  // audio buses
    int32_t numOutputs;
    // numInputs entries, one for each bus; the channels are counted in the entry's numChannels. An
    // effect with a stereo input and a stereo side chain sees two entries of two channels, not
    // four entries.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// IAudioProcessor: found on the component by queryInterface.
struct IAudioProcessorVtbl {
    // Extends FUnknown directly and not IPluginBase, so initialize and terminate cannot be reached
    // from here; they are called through IComponent on the same plug-in.
    FUnknownVtbl unknown;
    // A proposal by the host, one arrangement per bus. A plug-in that cannot take it answers
    // kResultFalse, and the host then reads with getBusArrangement what applies instead.
    TResult (*setBusArrangements)(void* self, SpeakerArrangement* inputs, int32_t numInputs,
                                  SpeakerArrangement* outputs, int32_t numOutputs);
    TResult (*getBusArrangement)(void* self, int32_t direction, int32_t index,
                                 SpeakerArrangement* arrangement);
    // The answer is kResultTrue or kResultFalse, that is 0 for yes. The size agreed on goes into
    // ProcessSetup and comes back in ProcessData.
    TResult (*canProcessSampleSize)(void* self, int32_t symbolicSampleSize);
    // A host does not ask again by itself while it runs; the controller has to report a new value
    // with restartComponent(kLatencyChanged).
    uint32_t (*getLatencySamples)(void* self);
    TResult (*setupProcessing)(void* self, ProcessSetup* setup);
    TResult (*setProcessing)(void* self, TBool state);
    TResult (*process)(void* self, ProcessData* data);
    uint32_t (*getTailSamples)(void* self);
};
struct IAudioProcessor {
    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    const IAudioProcessorVtbl* vtbl;
};

// IProcessContextRequirements: which ProcessContext fields the processor reads.
struct IProcessContextRequirementsVtbl {
    FUnknownVtbl unknown;
    uint32_t (*getProcessContextRequirements)(void* self);
};
struct IProcessContextRequirements {
    // Numbered apart from the bits of ProcessContext::state and not to be mixed with them:
    // kNeedTempo is 1 << 6, kTempoValid 1 << 10, and 1 << 10 here is kNeedTransportState.
    enum : uint32_t {
        kNeedSystemTime = 1 << 0,
        kNeedContinuousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10,
    };
    static constexpr Uid iid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
    const IProcessContextRequirementsVtbl* vtbl;
};

// The controller side.
enum : int32_t {  // restart flags, for IComponentHandler::restartComponent
    // Several reasons can go into one call: new parameter values together with a new latency are 4
    // + 8 = 12.
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
};

// IComponentHandler: the host's side of the controller, told of edits.
struct IComponentHandlerVtbl {
    FUnknownVtbl unknown;
    // An edit by the user is one beginEdit, any number of performEdit calls and one endEdit for
    // the same id. The host needs the frame to know when a control is held, so a begin without its
    // end leaves the parameter taken.
    TResult (*beginEdit)(void* self, ParamID id);
    TResult (*performEdit)(void* self, ParamID id, ParamValue value);
    TResult (*endEdit)(void* self, ParamID id);
    TResult (*restartComponent)(void* self, int32_t flags);
};
struct IComponentHandler {
    static constexpr Uid iid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    const IComponentHandlerVtbl* vtbl;
};

// The texts are UTF-16, 256 bytes each: 4 + 3 * 256 = 772. stepCount fills the next four bytes, so
// the double starts at 776 without padding in either width.
struct ParameterInfo {
    enum : int32_t {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // One less than the number of values: 1 is a switch, and 3 gives four values, at 0, 1/3, 2/3
    // and 1 on the normalised scale.
    int32_t stepCount;  // 0: continuous
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32_t flags;
};

// IEditController: parameters, their text, and the controller's own state.
struct IEditControllerVtbl {
    IPluginBaseVtbl base;
    // Receives the component's state so that the controller can show the same values; it is not
    // the controller's own state, which passes through the next two calls. It must not send the
    // values back to the host as edits.
    TResult (*setComponentState)(void* self, IBStream* state);
    TResult (*setState)(void* self, IBStream* state);
    TResult (*getState)(void* self, IBStream* state);
    int32_t (*getParameterCount)(void* self);
    TResult (*getParameterInfo)(void* self, int32_t index, ParameterInfo* info);
    // Takes a normalised value and writes the text in the parameter's own unit. text is a bare
    // pointer in spite of its type, so the writer has to keep to 128 units, NUL included.
    TResult (*getParamStringByValue)(void* self, ParamID id, ParamValue value, String128 text);
    TResult (*getParamValueByString)(void* self, ParamID id, TChar* text, ParamValue* value);
    // ParamValue is just another name for double, so the compiler cannot tell a plain value from a
    // normalised one. This call and the next must be exact opposites, or a value drifts each time
    // it goes through both.
    double (*normalizedParamToPlain)(void* self, ParamID id, ParamValue value);
    ParamValue (*plainParamToNormalized)(void* self, ParamID id, double plain);
    ParamValue (*getParamNormalized)(void* self, ParamID id);
    TResult (*setParamNormalized)(void* self, ParamID id, ParamValue value);
    // May be called again with another handler or with null. A controller that keeps the pointer
    // takes a reference to the new one and releases the old.
    TResult (*setComponentHandler)(void* self, IComponentHandler* handler);
    IPlugView* (*createView)(void* self, const char* name);
};
struct IEditController {
    static constexpr Uid iid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    const IEditControllerVtbl* vtbl;
};

// Units and their program lists.
constexpr UnitID kRootUnitId = 0;
// The root unit has this as its parent, which ends the walk from any unit upwards.
// kNoProgramListId is also -1 but belongs to another kind of id: it marks a unit without programs.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32_t programCount;
};

// Indexes and ids are both int32_t here and easily confused. getUnitInfo and getProgramListInfo
// take an index from 0 up; the calls about programs take the list's id, found in
// ProgramListInfo::id, and a program index within that list.
struct IUnitInfoVtbl {
    FUnknownVtbl unknown;
    int32_t (*getUnitCount)(void* self);
    TResult (*getUnitInfo)(void* self, int32_t index, UnitInfo* info);
    int32_t (*getProgramListCount)(void* self);
    TResult (*getProgramListInfo)(void* self, int32_t index, ProgramListInfo* info);
    TResult (*getProgramName)(void* self, ProgramListID list, int32_t program, String128 name);
    TResult (*getProgramInfo)(void* self, ProgramListID list, int32_t program, const char* attribute,
                              String128 value);
    TResult (*hasProgramPitchNames)(void* self, ProgramListID list, int32_t program);
    TResult (*getProgramPitchName)(void* self, ProgramListID list, int32_t program, int16_t pitch,
                                   String128 name);
    UnitID (*getSelectedUnit)(void* self);
    TResult (*selectUnit)(void* self, UnitID unit);
    TResult (*getUnitByBus)(void* self, int32_t mediaType, int32_t direction, int32_t busIndex,
                            int32_t channel, UnitID* unit);
    // listOrUnit has two meanings: a program list's id if program is an index, or a unit's id if
    // program is -1.
    TResult (*setUnitProgramData)(void* self, int32_t listOrUnit, int32_t program, IBStream* data);
};
struct IUnitInfo {
    static constexpr Uid iid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
    const IUnitInfoVtbl* vtbl;
};

// Messages between component and controller.
struct IConnectionPoint;

// Values are filed under 8-bit names, and a getter fails if nothing of its type is stored under
// the name. Sender and receiver must therefore use the same name and the same kind of call.
struct IAttributeListVtbl {
    FUnknownVtbl unknown;
    TResult (*setInt)(void* self, const char* id, int64_t value);
    TResult (*getInt)(void* self, const char* id, int64_t* value);
    TResult (*setFloat)(void* self, const char* id, double value);
    TResult (*getFloat)(void* self, const char* id, double* value);
    TResult (*setString)(void* self, const char* id, const TChar* text);
    // The size is in bytes, not characters: for a String128 it is 256. Passing 128 would cut the
    // text at half the room.
    TResult (*getString)(void* self, const char* id, TChar* text, uint32_t sizeInBytes);
    TResult (*setBinary)(void* self, const char* id, const void* data, uint32_t size);
    // Gives a pointer into the list instead of filling a buffer, so the receiver must copy the
    // data if it is needed after the message.
    TResult (*getBinary)(void* self, const char* id, const void** data, uint32_t* size);
};
struct IAttributeList {
    static constexpr Uid iid = makeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
    const IAttributeListVtbl* vtbl;
};

// The id names the kind of message and the attribute list carries its content. The list belongs to
// the message and goes with it.
struct IMessageVtbl {
    FUnknownVtbl unknown;
    const char* (*getMessageId)(void* self);
    void (*setMessageId)(void* self, const char* id);
    IAttributeList* (*getAttributes)(void* self);
};
struct IMessage {
    static constexpr Uid iid = makeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
    const IMessageVtbl* vtbl;
};

// The host joins component and controller by calling connect on both. It may put an object of its
// own between them, so other must be used only through this table and not cast to a class of the
// plug-in.
struct IConnectionPointVtbl {
    FUnknownVtbl unknown;
    TResult (*connect)(void* self, IConnectionPoint* other);
    TResult (*disconnect)(void* self, IConnectionPoint* other);
    TResult (*notify)(void* self, IMessage* message);
};
struct IConnectionPoint {
    static constexpr Uid iid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
    const IConnectionPointVtbl* vtbl;
};

// IHostApplication: the context the host initialises the plug-in with.
struct IHostApplicationVtbl {
    FUnknownVtbl unknown;
    TResult (*getName)(void* self, String128 name);
    // The plug-in obtains an empty message here by passing IMessage's id as both cid and iid, and
    // releases it after notify. The parameters are not const, so the constant ids above have to be
    // copied into a TUID first.
    TResult (*createInstance)(void* self, TUID cid, TUID iid, void** object);
};
struct IHostApplication {
    static constexpr Uid iid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
    const IHostApplicationVtbl* vtbl;
};

// The layout, pinned. Records: (LP64, ILP32) offsets. Vtables: slot numbers,
// a pointer each in both. A double or 64-bit integer is aligned to 8 bytes in
// 32-bit builds too.
#define VST3_CHECK(record, field, lp64, ilp32)                                        \
    static_assert(offsetof(record, field) == (sizeof(void*) == 8 ? (lp64) : (ilp32)), \
                  #record "." #field " offset")
#define VST3_CHECK_SIZE(record, lp64, ilp32) \
    static_assert(sizeof(record) == (sizeof(void*) == 8 ? (lp64) : (ilp32)), #record " size")
// Nested tables are counted with their slots: setHostContext follows the eight slots of
// IPluginFactory2Vtbl and one more entry, hence slot 9, at byte 72 in 64-bit builds and 36 in
// 32-bit ones.
#define VST3_CHECK_SLOT(vtbl, method, slot) \
    static_assert(offsetof(vtbl, method) == (slot) * sizeof(void*), #vtbl "." #method " slot")
// The size check catches an entry added at the end, which no slot check would notice, and so also
// keeps the tables that nest this one in step.
#define VST3_CHECK_SLOTS(vtbl, slots) static_assert(sizeof(vtbl) == (slots) * sizeof(void*), #vtbl " size")

static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "LP64 or ILP32 only");
// The 32-bit column needs this: with 4-byte alignment ProcessSetup::sampleRate would move from 16
// to 12.
static_assert(alignof(double) == 8 && alignof(int64_t) == 8, "8-byte aligned doubles and 64-bit integers");
static_assert(sizeof(TChar) == 2 && sizeof(Uid) == 16, "UTF-16 text, 16-byte ids");

VST3_CHECK(PFactoryInfo, vendor, 0, 0);
VST3_CHECK(PFactoryInfo, url, 64, 64);
VST3_CHECK(PFactoryInfo, email, 320, 320);
VST3_CHECK(PFactoryInfo, flags, 448, 448);
VST3_CHECK_SIZE(PFactoryInfo, 452, 452);

VST3_CHECK(PClassInfo, cid, 0, 0);
VST3_CHECK(PClassInfo, cardinality, 16, 16);
VST3_CHECK(PClassInfo, category, 20, 20);
VST3_CHECK(PClassInfo, name, 52, 52);
VST3_CHECK_SIZE(PClassInfo, 116, 116);

VST3_CHECK(PClassInfo2, cid, 0, 0);
VST3_CHECK(PClassInfo2, cardinality, 16, 16);
VST3_CHECK(PClassInfo2, category, 20, 20);
VST3_CHECK(PClassInfo2, name, 52, 52);
VST3_CHECK(PClassInfo2, classFlags, 116, 116);
VST3_CHECK(PClassInfo2, subCategories, 120, 120);
VST3_CHECK(PClassInfo2, vendor, 248, 248);
VST3_CHECK(PClassInfo2, version, 312, 312);
VST3_CHECK(PClassInfo2, sdkVersion, 376, 376);
VST3_CHECK_SIZE(PClassInfo2, 440, 440);

VST3_CHECK(PClassInfoW, cid, 0, 0);
VST3_CHECK(PClassInfoW, cardinality, 16, 16);
VST3_CHECK(PClassInfoW, category, 20, 20);
VST3_CHECK(PClassInfoW, name, 52, 52);
// name takes 64 * 2 = 128 bytes here, so classFlags is at 52 + 128 = 180, where PClassInfo2 has it
// at 116.
VST3_CHECK(PClassInfoW, classFlags, 180, 180);
VST3_CHECK(PClassInfoW, subCategories, 184, 184);
VST3_CHECK(PClassInfoW, vendor, 312, 312);
VST3_CHECK(PClassInfoW, version, 440, 440);
VST3_CHECK(PClassInfoW, sdkVersion, 568, 568);
VST3_CHECK_SIZE(PClassInfoW, 696, 696);

VST3_CHECK(BusInfo, mediaType, 0, 0);
VST3_CHECK(BusInfo, direction, 4, 4);
VST3_CHECK(BusInfo, channelCount, 8, 8);
VST3_CHECK(BusInfo, name, 12, 12);
VST3_CHECK(BusInfo, busType, 268, 268);
VST3_CHECK(BusInfo, flags, 272, 272);
VST3_CHECK_SIZE(BusInfo, 276, 276);

VST3_CHECK(RoutingInfo, mediaType, 0, 0);
VST3_CHECK(RoutingInfo, busIndex, 4, 4);
VST3_CHECK(RoutingInfo, channel, 8, 8);
VST3_CHECK_SIZE(RoutingInfo, 12, 12);

VST3_CHECK(ProcessSetup, processMode, 0, 0);
VST3_CHECK(ProcessSetup, symbolicSampleSize, 4, 4);
VST3_CHECK(ProcessSetup, maxSamplesPerBlock, 8, 8);
VST3_CHECK(ProcessSetup, sampleRate, 16, 16);
VST3_CHECK_SIZE(ProcessSetup, 24, 24);

VST3_CHECK(AudioBusBuffers, numChannels, 0, 0);
VST3_CHECK(AudioBusBuffers, silenceFlags, 8, 8);
VST3_CHECK(AudioBusBuffers, channelBuffers32, 16, 16);
VST3_CHECK(AudioBusBuffers, channelBuffers64, 16, 16);
VST3_CHECK_SIZE(AudioBusBuffers, 24, 24);

VST3_CHECK(Chord, keyNote, 0, 0);
VST3_CHECK(Chord, rootNote, 1, 1);
VST3_CHECK(Chord, chordMask, 2, 2);
VST3_CHECK_SIZE(Chord, 4, 4);

VST3_CHECK(FrameRate, framesPerSecond, 0, 0);
VST3_CHECK(FrameRate, flags, 4, 4);
VST3_CHECK_SIZE(FrameRate, 8, 8);

VST3_CHECK(ProcessContext, state, 0, 0);
VST3_CHECK(ProcessContext, sampleRate, 8, 8);
VST3_CHECK(ProcessContext, projectTimeSamples, 16, 16);
VST3_CHECK(ProcessContext, systemTime, 24, 24);
VST3_CHECK(ProcessContext, continuousTimeSamples, 32, 32);
VST3_CHECK(ProcessContext, projectTimeMusic, 40, 40);
VST3_CHECK(ProcessContext, barPositionMusic, 48, 48);
VST3_CHECK(ProcessContext, cycleStartMusic, 56, 56);
VST3_CHECK(ProcessContext, cycleEndMusic, 64, 64);
VST3_CHECK(ProcessContext, tempo, 72, 72);
VST3_CHECK(ProcessContext, timeSigNumerator, 80, 80);
VST3_CHECK(ProcessContext, timeSigDenominator, 84, 84);
VST3_CHECK(ProcessContext, chord, 88, 88);
VST3_CHECK(ProcessContext, smpteOffsetSubframes, 92, 92);
VST3_CHECK(ProcessContext, frameRate, 96, 96);
VST3_CHECK(ProcessContext, samplesToNextClock, 104, 104);
// samplesToNextClock ends at 108; the doubles and 64-bit integers round the record up to 112.
VST3_CHECK_SIZE(ProcessContext, 112, 112);

VST3_CHECK(ProcessData, processMode, 0, 0);
VST3_CHECK(ProcessData, symbolicSampleSize, 4, 4);
VST3_CHECK(ProcessData, numSamples, 8, 8);
VST3_CHECK(ProcessData, numInputs, 12, 12);
VST3_CHECK(ProcessData, numOutputs, 16, 16);
// Five integers end at 20. A 64-bit build pads to 24 before the first pointer, a 32-bit build goes
// on at once, and from here the two columns differ.
VST3_CHECK(ProcessData, inputs, 24, 20);
VST3_CHECK(ProcessData, outputs, 32, 24);
VST3_CHECK(ProcessData, inputParameterChanges, 40, 28);
VST3_CHECK(ProcessData, outputParameterChanges, 48, 32);
VST3_CHECK(ProcessData, inputEvents, 56, 36);
VST3_CHECK(ProcessData, outputEvents, 64, 40);
VST3_CHECK(ProcessData, processContext, 72, 44);
VST3_CHECK_SIZE(ProcessData, 80, 48);

VST3_CHECK(ParameterInfo, id, 0, 0);
VST3_CHECK(ParameterInfo, title, 4, 4);
VST3_CHECK(ParameterInfo, shortTitle, 260, 260);
VST3_CHECK(ParameterInfo, units, 516, 516);
VST3_CHECK(ParameterInfo, stepCount, 772, 772);
VST3_CHECK(ParameterInfo, defaultNormalizedValue, 776, 776);
VST3_CHECK(ParameterInfo, unitId, 784, 784);
VST3_CHECK(ParameterInfo, flags, 788, 788);
VST3_CHECK_SIZE(ParameterInfo, 792, 792);

VST3_CHECK(UnitInfo, id, 0, 0);
VST3_CHECK(UnitInfo, parentUnitId, 4, 4);
VST3_CHECK(UnitInfo, name, 8, 8);
VST3_CHECK(UnitInfo, programListId, 264, 264);
VST3_CHECK_SIZE(UnitInfo, 268, 268);

VST3_CHECK(ProgramListInfo, id, 0, 0);
VST3_CHECK(ProgramListInfo, name, 4, 4);
VST3_CHECK(ProgramListInfo, programCount, 260, 260);
VST3_CHECK_SIZE(ProgramListInfo, 264, 264);

VST3_CHECK_SLOT(FUnknownVtbl, queryInterface, 0);
VST3_CHECK_SLOT(FUnknownVtbl, addRef, 1);
VST3_CHECK_SLOT(FUnknownVtbl, release, 2);
VST3_CHECK_SLOTS(FUnknownVtbl, 3);

// Slot 3 also proves that the nested FUnknownVtbl takes up exactly three slots.
VST3_CHECK_SLOT(IPluginBaseVtbl, initialize, 3);
VST3_CHECK_SLOT(IPluginBaseVtbl, terminate, 4);
VST3_CHECK_SLOTS(IPluginBaseVtbl, 5);

VST3_CHECK_SLOT(IPluginFactoryVtbl, getFactoryInfo, 3);
VST3_CHECK_SLOT(IPluginFactoryVtbl, countClasses, 4);
VST3_CHECK_SLOT(IPluginFactoryVtbl, getClassInfo, 5);
VST3_CHECK_SLOT(IPluginFactoryVtbl, createInstance, 6);
VST3_CHECK_SLOTS(IPluginFactoryVtbl, 7);
VST3_CHECK_SLOT(IPluginFactory2Vtbl, getClassInfo2, 7);
VST3_CHECK_SLOTS(IPluginFactory2Vtbl, 8);
VST3_CHECK_SLOT(IPluginFactory3Vtbl, getClassInfoUnicode, 8);
VST3_CHECK_SLOT(IPluginFactory3Vtbl, setHostContext, 9);
VST3_CHECK_SLOTS(IPluginFactory3Vtbl, 10);

VST3_CHECK_SLOT(IBStreamVtbl, read, 3);
VST3_CHECK_SLOT(IBStreamVtbl, write, 4);
VST3_CHECK_SLOT(IBStreamVtbl, seek, 5);
VST3_CHECK_SLOT(IBStreamVtbl, tell, 6);
VST3_CHECK_SLOTS(IBStreamVtbl, 7);

VST3_CHECK_SLOT(IComponentVtbl, getControllerClassId, 5);
VST3_CHECK_SLOT(IComponentVtbl, setIoMode, 6);
VST3_CHECK_SLOT(IComponentVtbl, getBusCount, 7);
VST3_CHECK_SLOT(IComponentVtbl, getBusInfo, 8);
VST3_CHECK_SLOT(IComponentVtbl, getRoutingInfo, 9);
VST3_CHECK_SLOT(IComponentVtbl, activateBus, 10);
VST3_CHECK_SLOT(IComponentVtbl, setActive, 11);
// The component's setState is slot 12 and the controller's slot 6, so an object that implements
// both interfaces needs two separate tables.
VST3_CHECK_SLOT(IComponentVtbl, setState, 12);
VST3_CHECK_SLOT(IComponentVtbl, getState, 13);
VST3_CHECK_SLOTS(IComponentVtbl, 14);

VST3_CHECK_SLOT(IParamValueQueueVtbl, getParameterId, 3);
VST3_CHECK_SLOT(IParamValueQueueVtbl, getPointCount, 4);
VST3_CHECK_SLOT(IParamValueQueueVtbl, getPoint, 5);
VST3_CHECK_SLOT(IParamValueQueueVtbl, addPoint, 6);
VST3_CHECK_SLOTS(IParamValueQueueVtbl, 7);

VST3_CHECK_SLOT(IParameterChangesVtbl, getParameterCount, 3);
VST3_CHECK_SLOT(IParameterChangesVtbl, getParameterData, 4);
VST3_CHECK_SLOT(IParameterChangesVtbl, addParameterData, 5);
VST3_CHECK_SLOTS(IParameterChangesVtbl, 6);

VST3_CHECK_SLOT(IEventListVtbl, getEventCount, 3);
VST3_CHECK_SLOT(IEventListVtbl, getEvent, 4);
VST3_CHECK_SLOT(IEventListVtbl, addEvent, 5);
VST3_CHECK_SLOTS(IEventListVtbl, 6);

VST3_CHECK_SLOT(IAudioProcessorVtbl, setBusArrangements, 3);
VST3_CHECK_SLOT(IAudioProcessorVtbl, getBusArrangement, 4);
VST3_CHECK_SLOT(IAudioProcessorVtbl, canProcessSampleSize, 5);
VST3_CHECK_SLOT(IAudioProcessorVtbl, getLatencySamples, 6);
VST3_CHECK_SLOT(IAudioProcessorVtbl, setupProcessing, 7);
VST3_CHECK_SLOT(IAudioProcessorVtbl, setProcessing, 8);
VST3_CHECK_SLOT(IAudioProcessorVtbl, process, 9);
VST3_CHECK_SLOT(IAudioProcessorVtbl, getTailSamples, 10);
VST3_CHECK_SLOTS(IAudioProcessorVtbl, 11);

VST3_CHECK_SLOT(IProcessContextRequirementsVtbl, getProcessContextRequirements, 3);
VST3_CHECK_SLOTS(IProcessContextRequirementsVtbl, 4);

VST3_CHECK_SLOT(IComponentHandlerVtbl, beginEdit, 3);
VST3_CHECK_SLOT(IComponentHandlerVtbl, performEdit, 4);
VST3_CHECK_SLOT(IComponentHandlerVtbl, endEdit, 5);
VST3_CHECK_SLOT(IComponentHandlerVtbl, restartComponent, 6);
VST3_CHECK_SLOTS(IComponentHandlerVtbl, 7);

VST3_CHECK_SLOT(IEditControllerVtbl, setComponentState, 5);
VST3_CHECK_SLOT(IEditControllerVtbl, setState, 6);
VST3_CHECK_SLOT(IEditControllerVtbl, getState, 7);
VST3_CHECK_SLOT(IEditControllerVtbl, getParameterCount, 8);
VST3_CHECK_SLOT(IEditControllerVtbl, getParameterInfo, 9);
VST3_CHECK_SLOT(IEditControllerVtbl, getParamStringByValue, 10);
VST3_CHECK_SLOT(IEditControllerVtbl, getParamValueByString, 11);
VST3_CHECK_SLOT(IEditControllerVtbl, normalizedParamToPlain, 12);
VST3_CHECK_SLOT(IEditControllerVtbl, plainParamToNormalized, 13);
VST3_CHECK_SLOT(IEditControllerVtbl, getParamNormalized, 14);
VST3_CHECK_SLOT(IEditControllerVtbl, setParamNormalized, 15);
VST3_CHECK_SLOT(IEditControllerVtbl, setComponentHandler, 16);
VST3_CHECK_SLOT(IEditControllerVtbl, createView, 17);
VST3_CHECK_SLOTS(IEditControllerVtbl, 18);

VST3_CHECK_SLOT(IUnitInfoVtbl, getUnitCount, 3);
VST3_CHECK_SLOT(IUnitInfoVtbl, getUnitInfo, 4);
VST3_CHECK_SLOT(IUnitInfoVtbl, getProgramListCount, 5);
VST3_CHECK_SLOT(IUnitInfoVtbl, getProgramListInfo, 6);
VST3_CHECK_SLOT(IUnitInfoVtbl, getProgramName, 7);
VST3_CHECK_SLOT(IUnitInfoVtbl, getProgramInfo, 8);
VST3_CHECK_SLOT(IUnitInfoVtbl, hasProgramPitchNames, 9);
VST3_CHECK_SLOT(IUnitInfoVtbl, getProgramPitchName, 10);
VST3_CHECK_SLOT(IUnitInfoVtbl, getSelectedUnit, 11);
VST3_CHECK_SLOT(IUnitInfoVtbl, selectUnit, 12);
VST3_CHECK_SLOT(IUnitInfoVtbl, getUnitByBus, 13);
VST3_CHECK_SLOT(IUnitInfoVtbl, setUnitProgramData, 14);
VST3_CHECK_SLOTS(IUnitInfoVtbl, 15);

VST3_CHECK_SLOT(IAttributeListVtbl, setInt, 3);
VST3_CHECK_SLOT(IAttributeListVtbl, getInt, 4);
VST3_CHECK_SLOT(IAttributeListVtbl, setFloat, 5);
VST3_CHECK_SLOT(IAttributeListVtbl, getFloat, 6);
VST3_CHECK_SLOT(IAttributeListVtbl, setString, 7);
VST3_CHECK_SLOT(IAttributeListVtbl, getString, 8);
VST3_CHECK_SLOT(IAttributeListVtbl, setBinary, 9);
VST3_CHECK_SLOT(IAttributeListVtbl, getBinary, 10);
VST3_CHECK_SLOTS(IAttributeListVtbl, 11);

VST3_CHECK_SLOT(IMessageVtbl, getMessageId, 3);
VST3_CHECK_SLOT(IMessageVtbl, setMessageId, 4);
VST3_CHECK_SLOT(IMessageVtbl, getAttributes, 5);
VST3_CHECK_SLOTS(IMessageVtbl, 6);

VST3_CHECK_SLOT(IConnectionPointVtbl, connect, 3);
VST3_CHECK_SLOT(IConnectionPointVtbl, disconnect, 4);
VST3_CHECK_SLOT(IConnectionPointVtbl, notify, 5);
VST3_CHECK_SLOTS(IConnectionPointVtbl, 6);

VST3_CHECK_SLOT(IHostApplicationVtbl, getName, 3);
VST3_CHECK_SLOT(IHostApplicationVtbl, createInstance, 4);
VST3_CHECK_SLOTS(IHostApplicationVtbl, 5);

#undef VST3_CHECK
#undef VST3_CHECK_SIZE
#undef VST3_CHECK_SLOT
#undef VST3_CHECK_SLOTS

}  // namespace vst3
