// Host requests through the dispatcher: answers, texts written into host
// buffers with guard bytes around them, properties records, text entry and
// programs.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BindingHarness.h"
#include "FromTable.h"

namespace bindingtest {
namespace {

using fromtable::kNumParams;
using fromtable::kNumPrograms;
using fromtable::kParamTable;
using fromtable::kProgramTable;

// One request with the answer it must get. The row carries no ptr or opt, because the test passes
// the same null ptr and the same opt with every row.
struct Answer {
    const char* what;
    int32_t opcode;
    int32_t index;
    VstIntPtr value;
    VstIntPtr expected;
};

// Runs the table top to bottom on one instance, then asks effCanBeAutomated for each parameter the
// table describes. With a null ptr some text requests still answer 1: effGetProgramNameIndexed
// does so for an index in range and answers 0 outside it, so its answer reports the index and not
// a write.
TEST_P(Dispatcher, AnswersOfRequestsWithoutBuffer) {
    // Order matters where rows share state: effSetProgram selects program 0 before effGetProgram
    // expects 0, and processing is switched on before it is switched off. The effSetChunk row
    // claims the full chunk length, so it is the null pointer that gets refused and not a length
    // of zero.
    const Answer answers[] = {
        {"effSetProgram", effSetProgram, 0, 0, 0},
        {"effGetProgram", effGetProgram, 0, 0, 0},
        {"effSetSampleRate", effSetSampleRate, 0, 0, 0},
        {"effSetBlockSize", effSetBlockSize, 0, 512, 0},
        {"effMainsChanged on", effMainsChanged, 0, 1, 0},
        {"effMainsChanged off", effMainsChanged, 0, 0, 0},
        {"effProcessEvents null", effProcessEvents, 0, 0, 1},
        {"effCanBeAutomated past the parameters", effCanBeAutomated, kNumParams, 0, 0},
        {"effCanBeAutomated -1", effCanBeAutomated, -1, 0, 0},
        {"effGetPlugCategory", effGetPlugCategory, 0, 0, kPlugCategEffect},
        {"effGetVendorVersion", effGetVendorVersion, 0, 0, 1100},
        {"effGetTailSize", effGetTailSize, 0, 0, 0},
        {"effGetVstVersion", effGetVstVersion, 0, 0, 2400},
        {"effSetProcessPrecision 32", effSetProcessPrecision, 0, kVstProcessPrecision32, 1},
        {"effSetProcessPrecision 64", effSetProcessPrecision, 0, kVstProcessPrecision64, 0},
        {"effGetNumMidiInputChannels", effGetNumMidiInputChannels, 0, 0, 0},
        {"effGetNumMidiOutputChannels", effGetNumMidiOutputChannels, 0, 0, 0},
        // A null ptr where a text or record would go.
        {"effGetProgramName null", effGetProgramName, 0, 0, 0},
        {"effGetParamLabel null", effGetParamLabel, 0, 0, 0},
        {"effGetParamDisplay null", effGetParamDisplay, 0, 0, 0},
        {"effGetParamName null", effGetParamName, 0, 0, 0},
        {"effGetChunk null", effGetChunk, 0, 0, 0},
        {"effSetChunk null", effSetChunk, 0, static_cast<VstIntPtr>(fromtable::chunk::kBytes), 0},
        {"effString2Parameter null", effString2Parameter, 0, 0, 0},
        {"effGetProgramNameIndexed 0 null", effGetProgramNameIndexed, 0, 0, 1},
        {"effGetProgramNameIndexed last null", effGetProgramNameIndexed, kNumPrograms - 1, 0, 1},
        {"effGetProgramNameIndexed past the programs null", effGetProgramNameIndexed, kNumPrograms, 0, 0},
        {"effGetProgramNameIndexed -1 null", effGetProgramNameIndexed, -1, 0, 0},
        {"effGetInputProperties null", effGetInputProperties, 0, 0, 0},
        {"effGetOutputProperties null", effGetOutputProperties, 0, 0, 0},
        {"effGetEffectName null", effGetEffectName, 0, 0, 1},
        {"effGetVendorString null", effGetVendorString, 0, 0, 1},
        {"effGetProductString null", effGetProductString, 0, 0, 1},
        {"effCanDo null", effCanDo, 0, 0, 0},
        {"effGetParameterProperties null", effGetParameterProperties, 0, 0, 0},
    };
    EntryInstance plug = open();
    for (const Answer& a : answers) {
        // 44100 is there for effSetSampleRate, which takes its rate from opt; the other rows get
        // it too and must answer the same regardless.
        EXPECT_EQ(plug.dispatch(a.opcode, a.index, a.value, nullptr, 44100.0f), a.expected) << a.what;
    }
    // The rows above cover the first index outside each end, -1 and kNumParams; this loop covers
    // the indices between them, with the table's automatable flag deciding between 1 and 0.
    for (int32_t p = 0; p < kNumParams; ++p) {
        EXPECT_EQ(plug.dispatch(effCanBeAutomated, p), kParamTable[p].automatable ? 1 : 0)
            << "effCanBeAutomated " << kParamTable[p].id;
    }
}

// Sends each opcode to one shared instance with a writable buffer. Answer and buffer are checked
// per opcode, so a failure names its opcode; the saved state, program and name are compared once
// after the loop, so a failure there says only that one of them changed something.
TEST_P(Dispatcher, UnhandledOpcodesAnswerZeroAndWriteNothing) {
    const int32_t unhandled[] = {effOpen,
                                 effSetProgramName,
                                 effGetVu,
                                 effEditGetRect,
                                 effEditOpen,
                                 effEditIdle,
                                 effIdentify,
                                 28,
                                 30,
                                 effConnectInput,
                                 effConnectOutput,
                                 36,
                                 effSetSpeakerArrangement,
                                 effSetBypass,
                                 46,
                                 effVendorSpecific,
                                 53,
                                 57,
                                 effGetSpeakerArrangement,
                                 effStartProcess,
                                 effStopProcess,
                                 76,
                                 80,
                                 81,
                                 1000,
                                 -1,
                                 -58,
                                 -100,
                                 std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::max()};
    // Selects a program by name and then moves a parameter, so the snapshot holds a deliberate
    // edit; an opcode that reloaded the program or reset the values would alter the chunk.
    const int32_t program = fromtable::program("Very Vorn");
    EntryInstance plug = open();
    plug.setProgram(program);
    plug.setParameter(0, 0.25f);
    const std::vector<uint8_t> before = plug.getChunk();
    for (int32_t opcode : unhandled) {
        // A new buffer for each opcode, so that a write by one cannot be blamed on the next. The
        // text is seven characters and a NUL, hence the 8 copied, and it doubles as the new name
        // offered to effSetProgramName.
        GuardedBuffer buffer(256);
        std::memcpy(buffer.data(), "Renamed", 8);
        // Value and opt are both nonzero, so a request that acts as a switch, such as
        // effSetBypass, is asked to turn on; a zero could pass simply by asking for nothing.
        EXPECT_EQ(plug.dispatch(opcode, 0, 1, buffer.data(), 1.0f), 0) << opcode;
        EXPECT_TRUE(buffer.guardsIntact()) << opcode;
        EXPECT_STREQ(buffer.chars(), "Renamed") << opcode;
    }
    EXPECT_EQ(plug.getChunk(), before);
    EXPECT_EQ(plug.program(), program);
    EXPECT_EQ(plug.programName(), "Very Vorn");  // effSetProgramName renames nothing
}

// One text request and what it must write and answer. The struct only borrows its strings, so
// whatever expected points to must outlive the case.
struct TextCase {
    const char* what;
    int32_t opcode;
    int32_t index;
    size_t bytes;  // the text limit plus its NUL
    const char* expected;
    // Not a sign that text was written: the label, display and name requests answer 0 for a valid
    // index as well, while effGetEffectName and effGetProgramNameIndexed answer 1.
    VstIntPtr answer;
};

// Collects the fixed texts, the program names and three texts per parameter into one list, then
// requests each from a fresh instance. A limit of 24 characters gives a buffer of 25 bytes, so a
// text that ran one character over would land in the guard.
TEST_P(Dispatcher, TextsFitTheirLimitsExactly) {
    // Each buffer is exactly as long as the limit allows; the guard starts one
    // byte past it.
    std::vector<TextCase> cases = {
        {"program name", effGetProgramName, 0, 25, kProgramTable[0].name, 0},
        {"effect name", effGetEffectName, 0, 33, "Vorn Out", 1},
        {"vendor", effGetVendorString, 0, 65, "Tamberlyn", 1},
        {"product", effGetProductString, 0, 65, "Vorn Out", 1},
    };
    for (int32_t i = 0; i < kNumPrograms; ++i)
        cases.push_back({"program name by index", effGetProgramNameIndexed, i, 25, kProgramTable[i].name, 1});
    // A fresh instance shows each parameter at its default.
    std::vector<std::string> defaults;
    // Filled completely before the next loop takes c_str() from it. Adding a string can make the
    // vector move its elements, and a short string's characters move with it, which would leave
    // earlier pointers dangling.
    for (int32_t p = 0; p < kNumParams; ++p)
        defaults.push_back(fromtable::text(p, kParamTable[p].defaultValue));
    for (int32_t p = 0; p < kNumParams; ++p) {
        cases.push_back({"label", effGetParamLabel, p, 32, kParamTable[p].unit, 0});
        cases.push_back({"display", effGetParamDisplay, p, 32, defaults[p].c_str(), 0});
        cases.push_back({"name", effGetParamName, p, 32, kParamTable[p].name, 0});
    }
    EntryInstance plug = open();
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.index);
        GuardedBuffer buffer(c.bytes);
        EXPECT_EQ(plug.dispatch(c.opcode, c.index, 0, buffer.data()), c.answer);
        EXPECT_EQ(buffer.text(), c.expected);
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

// Tries the nearest index outside each end, -1 and the count. The expected text in these rows is a
// placeholder that is not compared.
TEST_P(Dispatcher, TextRequestsOutsideTheRangeWriteNothing) {
    const TextCase cases[] = {
        {"label", effGetParamLabel, -1, 32, "", 0},
        {"label", effGetParamLabel, kNumParams, 32, "", 0},
        {"display", effGetParamDisplay, -1, 32, "", 0},
        {"display", effGetParamDisplay, kNumParams, 32, "", 0},
        {"name", effGetParamName, -1, 32, "", 0},
        {"name", effGetParamName, kNumParams, 32, "", 0},
        {"program name", effGetProgramNameIndexed, kNumPrograms, 25, "", 0},
        {"program name", effGetProgramNameIndexed, -1, 25, "", 0},
    };
    EntryInstance plug = open();
    for (const TextCase& c : cases) {
        GuardedBuffer buffer(c.bytes);
        EXPECT_EQ(plug.dispatch(c.opcode, c.index, 0, buffer.data()), c.answer) << c.what << " " << c.index;
        // This is the check that counts for label, display and name, since their answer of 0 is
        // the same for a valid index.
        EXPECT_TRUE(buffer.untouched()) << c.what << " " << c.index;
    }
}

// Sets a normalised value, reads the parameter's text back and compares it with the text for the
// plain value. Each case sets its own parameter first, so one instance can serve them all.
TEST_P(Dispatcher, DisplayTextsFollowTheValues) {
    struct Case {
        int32_t index;
        float normalized;
        const char* display;
    };
    // Looked up by id, so the cases still address the right parameter if the table's rows change
    // order.
    const int32_t vol = fromtable::param("vol");
    const int32_t vorn = fromtable::param("vorn");
    // Volume's decimal and how its text rounds, beside each parameter's ends.
    std::vector<Case> cases = {
        {vol, fromtable::normalized(vol, -3.0f), "-3.0"},
        {vol, fromtable::normalized(vol, -3.5f), "-3.5"},
        {vorn, fromtable::normalized(vorn, 37.0f), "37"},
    };
    // Two texts per parameter, minimum at 2 * p and maximum at 2 * p + 1; parameter 1 has its ends
    // at 2 and 3. As with the defaults in TextsFitTheirLimitsExactly, the list must be complete
    // before c_str() is taken.
    std::vector<std::string> ends;
    for (int32_t p = 0; p < kNumParams; ++p) {
        ends.push_back(fromtable::text(p, kParamTable[p].minValue));
        ends.push_back(fromtable::text(p, kParamTable[p].maxValue));
    }
    for (int32_t p = 0; p < kNumParams; ++p) {
        // Normalised 0 stands for the row's minValue and 1 for its maxValue, so the ends need no
        // conversion.
        cases.push_back({p, 0.0f, ends[2 * p].c_str()});
        cases.push_back({p, 1.0f, ends[2 * p + 1].c_str()});
    }
    EntryInstance plug = open();
    for (const Case& c : cases) {
        plug.setParameter(c.index, c.normalized);
        EXPECT_EQ(plug.parameterDisplay(c.index), c.display)
            << kParamTable[c.index].id << " at " << c.normalized;
    }
}

// canDo has three answers: 1 for yes, -1 for no and 0 for a text the plug-in doesn't know.
// "Bypass" and "receiveVstTimeInfo " must come out as unknown, which shows that matching is exact
// in case and length.
TEST_P(Dispatcher, CapabilityTexts) {
    struct Case {
        const char* text;
        VstIntPtr answer;
    };
    const Case cases[] = {
        {"receiveVstTimeInfo", 1},
        {"bypass", -1},
        {"offline", -1},
        {"sendVstEvents", -1},
        {"sendVstMidiEvent", -1},
        {"receiveVstEvents", -1},
        {"receiveVstMidiEvent", -1},
        {"Bypass", 0},
        {"receiveVstTimeInfo ", 0},
        {"", 0},
        {"midiProgramNames", 0},
    };
    EntryInstance plug = open();
    for (const Case& c : cases) EXPECT_EQ(plug.canDo(c.text), c.answer) << '"' << c.text << '"';
}

// Compares a pin record byte for byte with one built here. The record is zeroed before the texts
// go in, so bytes after each NUL count as well. strcpy checks no length: label and shortLabel must
// fit their fields with the NUL.
void expectPin(const VstPinProperties& pin, const char* label, const char* shortLabel, int32_t flags) {
    VstPinProperties expected;
    std::memset(&expected, 0, sizeof expected);
    std::strcpy(expected.label, label);
    std::strcpy(expected.shortLabel, shortLabel);
    expected.flags = flags;
    // The whole record is written: every byte not named is zero.
    EXPECT_EQ(std::memcmp(&pin, &expected, sizeof pin), 0)
        << "got '" << pin.label << "' '" << pin.shortLabel << "' flags " << pin.flags;
}

// Asks for both pins in each direction and for the index outside each end. Only the first pin of a
// pair carries the stereo flag, which marks it as the start of a stereo pair.
TEST_P(Dispatcher, PinProperties) {
    struct Case {
        int32_t opcode;
        int32_t index;
        const char* label;  // null: refused
        const char* shortLabel;
        int32_t flags;
    };
    const Case cases[] = {
        {effGetInputProperties, 0, "In 1", "In1", kVstPinIsActive | kVstPinIsStereo},
        {effGetInputProperties, 1, "In 2", "In2", kVstPinIsActive},
        {effGetInputProperties, 2, nullptr, nullptr, 0},
        {effGetInputProperties, -1, nullptr, nullptr, 0},
        {effGetOutputProperties, 0, "Out 1", "Out1", kVstPinIsActive | kVstPinIsStereo},
        {effGetOutputProperties, 1, "Out 2", "Out2", kVstPinIsActive},
        {effGetOutputProperties, 2, nullptr, nullptr, 0},
        {effGetOutputProperties, -1, nullptr, nullptr, 0},
    };
    EntryInstance plug = open();
    for (const Case& c : cases) {
        // expectPin reports failures at its own place in the source, so this trace is what tells
        // which case failed.
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " index " << c.index);
        GuardedBuffer buffer(sizeof(VstPinProperties));
        const VstIntPtr answer = plug.dispatch(c.opcode, c.index, 0, buffer.data());
        EXPECT_TRUE(buffer.guardsIntact());
        // A refused index must leave the buffer alone. The loop has to move on here, because
        // expectPin would hand the null label to strcpy.
        if (c.label == nullptr) {
            EXPECT_EQ(answer, 0);
            EXPECT_TRUE(buffer.untouched());
            continue;
        }
        EXPECT_EQ(answer, 1);
        VstPinProperties pin;
        // Copied out instead of cast, so the check doesn't depend on how the byte buffer is
        // aligned for the record.
        std::memcpy(&pin, buffer.data(), sizeof pin);
        expectPin(pin, c.label, c.shortLabel, c.flags);
    }
}

TEST_P(Dispatcher, ParameterProperties) {
    EntryInstance plug = open();
    for (int32_t index = 0; index < kNumParams; ++index) {
        const vornout::ParamRow& row = kParamTable[index];
        SCOPED_TRACE(row.id);
        GuardedBuffer buffer(sizeof(VstParameterProperties));
        EXPECT_EQ(plug.dispatch(effGetParameterProperties, index, 0, buffer.data()), 1);
        EXPECT_TRUE(buffer.guardsIntact());
        VstParameterProperties got;
        std::memcpy(&got, buffer.data(), sizeof got);
        EXPECT_STREQ(got.label, row.name);
        // The short label must hold the whole name too, so a name in the table has to fit the
        // smaller field with its NUL; the strcpy into shortLabel further down relies on the same.
        EXPECT_STREQ(got.shortLabel, row.name);
        // A continuous parameter: no flags, no steps, no category; the rest
        // zero. (What the other kinds show is in DispatcherTest.cpp.)
        if (row.kind != rux::ParamKind::Continuous) continue;
        VstParameterProperties expected;
        std::memset(&expected, 0, sizeof expected);
        std::strcpy(expected.label, row.name);
        std::strcpy(expected.shortLabel, row.name);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof expected), 0) << "flags " << got.flags;
    }
    // Outside the range the request answers 0 and must not even clear the record.
    for (int32_t index : {-1, kNumParams}) {
        GuardedBuffer buffer(sizeof(VstParameterProperties));
        EXPECT_EQ(plug.dispatch(effGetParameterProperties, index, 0, buffer.data()), 0) << index;
        EXPECT_TRUE(buffer.untouched()) << index;
    }
}

// Types texts into two parameters and checks both the answer and the value left behind. A number
// outside the range is taken and clamped: "1e3" reads as 1000 and stores 1.0. A text that doesn't
// begin with a number, apart from spaces, is refused.
TEST_P(Dispatcher, TextEntry) {
    struct Case {
        int32_t index;
        const char* text;
        bool taken;
        float normalized;  // afterwards; the default when not taken
    };
    const int32_t vol = fromtable::param("vol");
    const int32_t vorn = fromtable::param("vorn");
    // These turn plain units into the normalised value the host sees, so the table below can be
    // written in the same numbers as the typed text.
    const auto dB = [&](float plain) { return fromtable::normalized(vol, plain); };
    const auto pc = [&](float plain) { return fromtable::normalized(vorn, plain); };
    const float volDefault = fromtable::defaultNormalized(vol);
    const float vornDefault = fromtable::defaultNormalized(vorn);
    const Case cases[] = {
        {vol, "-3.5 dB", true, dB(-3.5f)},  // units after the number are ignored
        {vol, "  -3.5", true, dB(-3.5f)},
        {vol, " 2 ", true, dB(2.0f)},  // leading and trailing spaces
        {vol, "100", true, 1.0f},      // clamped to the maximum
        {vol, "-100", true, 0.0f},     // clamped to the minimum
        {vol, "6", true, dB(6.0f)},
        {vol, "abc", false, volDefault},
        {vol, "", false, volDefault},
        {vol, " ", false, volDefault},
        {vol, "dB -3", false, volDefault},
        {vol, "nan", false, volDefault},  // reads as a number but stores nothing
        {vol, "-nan dB", false, volDefault},
        {vorn, "25", true, pc(25.0f)},
        {vorn, "37 %", true, pc(37.0f)},
        {vorn, "1e3", true, 1.0f},
        {vorn, "-5", true, 0.0f},
        {vorn, "Max", false, vornDefault},
        {vorn, "NAN", false, vornDefault},
    };
    for (const Case& c : cases) {
        // A fresh instance per case, so a refused text is compared with the default and not with
        // what the case before it stored.
        EntryInstance plug = open();
        EXPECT_EQ(plug.setParameterText(c.index, c.text), c.taken) << '"' << c.text << '"';
        // The tolerance leaves room for float rounding between parsing the text and converting the
        // same number here.
        EXPECT_NEAR(plug.getParameter(c.index), c.normalized, 1e-6f) << '"' << c.text << '"';
    }

    EntryInstance plug = open();
    // "1" is a number that can be read, so only the index can be the reason for refusal. The loop
    // after it compares exactly, to show that the text didn't reach some other parameter instead.
    for (int32_t index : {-1, kNumParams}) EXPECT_FALSE(plug.setParameterText(index, "1")) << index;
    for (int32_t p = 0; p < kNumParams; ++p)
        EXPECT_EQ(plug.getParameter(p), fromtable::defaultNormalized(p)) << kParamTable[p].id;
}

// Checks the starting program, the names by index, the values and texts each program loads, and
// that an invalid index leaves both selection and values alone.
TEST_P(Dispatcher, Programs) {
    EntryInstance plug = open();
    EXPECT_EQ(plug.program(), 0);
    EXPECT_EQ(plug.programName(), kProgramTable[0].name);
    for (int32_t i = 0; i < kNumPrograms; ++i) EXPECT_EQ(plug.programName(i), kProgramTable[i].name);

    // Each program, last first, from a moved parameter.
    for (int32_t i = kNumPrograms - 1; i >= 0; --i) {
        const char* name = kProgramTable[i].name;
        // Shows that selecting a program loads its table values over an edit. The first pass makes
        // this edit while program 0 is selected, and program 0 comes last and must still show its
        // table values, so edits are not kept with the program that was left.
        plug.setParameter(0, 0.1f);
        plug.setProgram(i);
        EXPECT_EQ(plug.program(), i);
        EXPECT_EQ(plug.programName(), name);
        for (int32_t p = 0; p < kNumParams; ++p) {
            EXPECT_FLOAT_EQ(plug.getParameter(p), fromtable::normalized(p, fromtable::programValue(i, p)))
                << name << ": " << kParamTable[p].id;
            // The text is checked beside the value, so a program's plain number must survive the
            // trip through its normalised form and still display as the table's own text.
            EXPECT_EQ(plug.parameterDisplay(p), fromtable::text(p, fromtable::programValue(i, p)))
                << name << ": " << kParamTable[p].id;
        }
    }

    // An index outside the list selects nothing.
    const int32_t vorn = fromtable::param("vorn");
    plug.setProgram(fromtable::program("Max Vorn"));
    // Moves the value after the selection, because program() alone couldn't tell an ignored index
    // from one that reloads the current program; a reload would replace 0.3 with the program's own
    // value.
    plug.setParameter(vorn, 0.3f);
    for (int32_t i : {kNumPrograms, -1, 1000}) {
        plug.setProgram(i);
        EXPECT_EQ(plug.program(), fromtable::program("Max Vorn")) << i;
        // Compared exactly: nothing may have touched the value since it was set, so there is no
        // rounding to allow for.
        EXPECT_EQ(plug.getParameter(vorn), 0.3f) << i;
    }
}

}  // namespace
}  // namespace bindingtest
