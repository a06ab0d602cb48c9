// Host requests translated into operations of the plug-in. The dispatcher keeps
// no state; everything lives in the plug-in object behind AEffect.object.
//
// Threads: any host thread may call it, but effProcessEvents, effSetSampleRate,
// effSetBlockSize and effMainsChanged touch what a running block reads and must
// not overlap one. effSetProgram and effSetChunk signal the block through the
// reset request.
#include "host/Dispatcher.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "framework/HostText.h"
#include "framework/ParamText.h"
#include "framework/Plugin.h"
#include "host/BlockCycle.h"
#include "host/HostRecord.h"

namespace rux::vst2 {

namespace {

// Upper bound of the opcodes dispatchRequest lets through. A case added to handle for a higher
// opcode is never reached until this is raised.
constexpr int32_t kLastOpcode = effGetNumMidiOutputChannels;
constexpr VstIntPtr kMidiChannels = 16;
// Shown for a plug-in that declares no programs; it selects nothing.
constexpr const char* kDefaultProgramName = "Default";

// A count of 0 rejects every index, so an empty list needs no test of its own.
bool inRange(int32_t index, int32_t count) {
    return index >= 0 && index < count;
}

// Float to int32 by truncation toward zero, saturating where the cast would be
// undefined.
int32_t truncateToInt32(float value) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast.
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    // 2147483647 has no exact float and would round up to 2147483648, so the test uses that power
    // of two with >=. The largest float below it, 2147483520, still fits the cast.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Answers 1 for a program that exists even when text is null, so the result depends on the index
// alone. With no programs declared only index 0 exists, matching the single program
// createHostRecord reports for such a plug-in.
VstIntPtr programNameIndexed(const Plugin& plugin, int32_t index, char* text) {
    if (index < 0) return 0;
    if (plugin.programs.empty()) {
        if (index != 0) return 0;
        if (text != nullptr) copyHostText(text, kDefaultProgramName, kVstProgramNameChars);
        return 1;
    }
    if (index >= plugin.numPrograms()) return 0;
    if (text != nullptr) copyHostText(text, plugin.programs[index].name.c_str(), kVstProgramNameChars);
    return 1;
}

// The program number is loaded once, so the range check and the lookup use the same value even if
// another thread selects a program in between. A number outside the list gives an empty name.
void currentProgramName(const Plugin& plugin, char* text) {
    if (text == nullptr) return;
    const char* source = "";
    if (plugin.programs.empty()) {
        source = kDefaultProgramName;
    } else if (const int32_t current = plugin.currentProgram.load(std::memory_order_relaxed);
               inRange(current, plugin.numPrograms())) {
        source = plugin.programs[current].name.c_str();
    }
    copyHostText(text, source, kVstProgramNameChars);
}

// As a user types it (ParamText.h).
VstIntPtr parameterFromText(Plugin& plugin, int32_t index, const char* text) {
    double plain = 0.0;
    // Text that cannot be read leaves the parameter as it was. The index is used unchecked here;
    // handle has tested it and the text pointer.
    if (!readParameterText(plugin.params[index], text, &plain)) return 0;
    plugin.setParameterPlain(index, static_cast<float>(plain));
    return 1;
}

// Pins are numbered from 1 for the host; each even pin with a partner after it
// starts a stereo pair.
VstIntPtr pinProperties(int32_t index, int32_t count, const char* prefix, void* ptr) {
    if (index < 0 || ptr == nullptr || index >= count) return 0;
    auto* pin = static_cast<VstPinProperties*>(ptr);
    // Fields not set below reach the host as zero instead of whatever its memory held.
    std::memset(pin, 0, sizeof *pin);
    std::snprintf(pin->label, sizeof pin->label, "%s %d", prefix, index + 1);
    // Formatted in full first; the record's eight bytes take what fits.
    char shortLabel[24];
    std::snprintf(shortLabel, sizeof shortLabel, "%s%d", prefix, index + 1);
    copyHostText(pin->shortLabel, shortLabel, sizeof pin->shortLabel - 1);
    pin->flags = kVstPinIsActive;
    // With three pins, index 0 is flagged because index 1 follows it, index 1 is odd, and index 2
    // has no partner and stays mono.
    if (index % 2 == 0 && index + 1 < count) pin->flags |= kVstPinIsStereo;
    return 1;
}

// Expects an index already checked by handle; only the host's pointer is tested here.
VstIntPtr parameterProperties(const Plugin& plugin, int32_t index, void* ptr) {
    if (ptr == nullptr) return 0;
    const ParamSpec& param = plugin.params[index];
    auto* properties = static_cast<VstParameterProperties*>(ptr);
    std::memset(properties, 0, sizeof *properties);
    copyHostText(properties->label, param.name.c_str(), kVstPropertyLabelChars);
    copyHostText(properties->shortLabel, param.name.c_str(), kVstPropertyShortLabelChars);
    switch (param.kind) {
        case ParamKind::Integer:
        case ParamKind::Choice:
            // Choices are described like integers: whole steps of 1 between the truncated limits,
            // so a minimum of -2.7 would be given as -2.
            properties->flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
            properties->minInteger = truncateToInt32(param.minValue);
            properties->maxInteger = truncateToInt32(param.maxValue);
            properties->stepInteger = 1;
            properties->largeStepInteger = 1;
            break;
        case ParamKind::Toggle:
            properties->flags = kVstParameterIsSwitch;
            break;
        // The flags stay 0 from the memset, so the host gets the two labels and no range or step.
        case ParamKind::Continuous:
            break;
    }
    return 1;
}

// Three answers: 1 for yes, -1 for a definite no, 0 for a question not known here. A synth counts
// as receiving MIDI even when receivesMidi is false.
VstIntPtr canDo(const Plugin& plugin, const char* text) {
    const bool midiIn = plugin.isSynth || plugin.receivesMidi;
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) {
        return midiIn ? 1 : -1;
    }
    if (std::strcmp(text, "sendVstEvents") == 0 || std::strcmp(text, "sendVstMidiEvent") == 0) {
        return plugin.sendsMidi ? 1 : -1;
    }
    if (std::strcmp(text, "receiveVstTimeInfo") == 0) return 1;
    if (std::strcmp(text, "bypass") == 0 || std::strcmp(text, "offline") == 0) return -1;
    return 0;
}

// The meaning of index, value, ptr and opt changes with the opcode. text is merely ptr under
// another type, and paramIndex says something only where index numbers a parameter; program and
// pin requests check their own ranges.
VstIntPtr handle(Plugin& plugin, AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                 float opt) {
    char* text = static_cast<char*>(ptr);
    const bool paramIndex = inRange(index, plugin.numParams());
    switch (opcode) {
        case effClose:
            // Deletes the object plugin refers to and frees effect, so neither may be touched
            // after this call.
            destroyHostRecord(effect);
            return 0;
        case effSetProgram:
            plugin.setProgram(static_cast<int32_t>(value));
            return 0;
        case effGetProgram:
            return plugin.currentProgram.load(std::memory_order_relaxed);
        case effGetProgramName:
            currentProgramName(plugin, text);
            return 0;
        case effGetParamLabel:
            if (paramIndex && text != nullptr) {
                copyHostText(text, plugin.params[index].unit.c_str(), kVstParamTextChars);
            }
            return 0;
        case effGetParamDisplay:
            if (paramIndex && text != nullptr) {
                copyHostText(text, plugin.getParameterText(index).c_str(), kVstParamTextChars);
            }
            return 0;
        case effGetParamName:
            if (paramIndex && text != nullptr) {
                copyHostText(text, plugin.params[index].name.c_str(), kVstParamTextChars);
            }
            return 0;
        case effSetSampleRate:
            plugin.sampleRate = opt;
            // The earlier preparation was made for the old rate, so it no longer counts.
            plugin.prepared = false;
            return 0;
        case effSetBlockSize:
            plugin.maxBlockSize = static_cast<int32_t>(value);
            plugin.prepared = false;
            return 0;
        case effMainsChanged:
            // Only switching on acts; a value of 0 changes nothing in the plug-in.
            if (value != 0) plugin.resume();
            return 0;
        case effGetChunk: {
            if (ptr == nullptr) return 0;
            // The host receives a pointer into the plug-in's own buffer, not a copy. It holds only
            // until the next effGetChunk, which clears and refills that buffer, or until effClose.
            const std::vector<uint8_t>& chunk = plugin.getChunk();
            *static_cast<void**>(ptr) = const_cast<uint8_t*>(chunk.data());
            return static_cast<VstIntPtr>(chunk.size());
        }
        case effSetChunk:
            // value is the size in bytes. Null data and sizes below the 12-byte header are refused
            // inside setChunk. index, by which a VST 2 host tells a bank from a single program, is
            // not consulted: both carry the whole state.
            return plugin.setChunk(ptr, value) ? 1 : 0;
        case effProcessEvents:
            // Answers 1 whatever becomes of the events, including those receiveEvents skips or
            // drops.
            receiveEvents(plugin, static_cast<const VstEvents*>(ptr));
            return 1;
        case effCanBeAutomated:
            // && binds tighter than the conditional, so the parameter list is read only for a
            // valid index.
            return paramIndex && plugin.params[index].automatable ? 1 : 0;
        case effString2Parameter:
            return paramIndex && text != nullptr ? parameterFromText(plugin, index, text) : 0;
        case effGetProgramNameIndexed:
            return programNameIndexed(plugin, index, text);
        case effGetInputProperties:
            return pinProperties(index, plugin.numInputs, "In", ptr);
        case effGetOutputProperties:
            return pinProperties(index, plugin.numOutputs, "Out", ptr);
        case effGetPlugCategory:
            return plugin.isSynth ? kPlugCategSynth : kPlugCategEffect;
        case effGetEffectName:
            if (text != nullptr) copyHostText(text, plugin.name, kVstEffectNameChars);
            return 1;
        case effGetVendorString:
            if (text != nullptr) copyHostText(text, plugin.vendor, kVstVendorChars);
            return 1;
        case effGetProductString:
            // The product name is the effect name again, cut to a different length limit.
            if (text != nullptr) copyHostText(text, plugin.name, kVstProductChars);
            return 1;
        case effGetVendorVersion:
            return plugin.version;
        case effCanDo:
            return text != nullptr ? canDo(plugin, text) : 0;
        case effGetTailSize:
            return plugin.tailSize;
        case effGetParameterProperties:
            return paramIndex ? parameterProperties(plugin, index, ptr) : 0;
        case effGetVstVersion:
            return kVstVersion;
        case effSetProcessPrecision:
            // Audio runs only through processReplacing, which takes float buffers, so any other
            // precision is refused.
            return value == kVstProcessPrecision32 ? 1 : 0;
        case effGetNumMidiInputChannels:
            // The same condition as in canDo; change both together so the two answers agree.
            return plugin.isSynth || plugin.receivesMidi ? kMidiChannels : 0;
        case effGetNumMidiOutputChannels:
            return plugin.sendsMidi ? kMidiChannels : 0;
        default:
            return 0;
    }
}

}  // namespace

VstIntPtr dispatchRequest(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                          float opt) {
    // These tests read the record itself, so they cannot catch a request made after effClose has
    // freed it.
    if (effect == nullptr || effect->object == nullptr) return 0;
    // Opcodes inside the range that have no case still end in the default branch of handle and
    // answer 0.
    if (opcode < effClose || opcode > kLastOpcode) return 0;
    // No exception reaches the host: a request that fails, for instance on an
    // allocation while building a text or the chunk, answers 0.
    try {
        return handle(*static_cast<Plugin*>(effect->object), effect, opcode, index, value, ptr, opt);
    } catch (...) {
        // Whatever the request changed before it threw stays changed; setChunk, for instance,
        // stores parameters one at a time as it reads them.
        return 0;
    }
}

}  // namespace rux::vst2
