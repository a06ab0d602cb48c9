// Host requests through the dispatcher: answers, texts written into host
// buffers with guard bytes around them, properties records, text entry and
// programs.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BindingHarness.h"

namespace bindingtest {
namespace {

// Sends host requests to instances from open() and checks the answer, the bytes written and the
// state left behind. Most tests are tables: a case gives the request and what is expected, and the
// loop dispatches it and names the case on failure. Where a request writes through ptr, a
// GuardedBuffer of exactly the permitted size takes the result, so guardsIntact catches a write
// that runs over and untouched proves that a refusal wrote nothing. As TEST_P tests, they run once
// for each value the suite is instantiated with.
struct Answer {
    const char* what;
    int32_t opcode;
    int32_t index;
    VstIntPtr value;
    VstIntPtr expected;
};

TEST_P(Dispatcher, AnswersOfRequestsWithoutBuffer) {
    // With a null ptr, effGetProgramNameIndexed still answers 1 for 0 to 4 and 0 for 5 and -1, so
    // it tells whether a program exists, while effGetProgramName answers 0 either way. The
    // effSetChunk case announces 41 bytes but gives no data, and must be refused.
    const Answer answers[] = {
        {"effSetProgram", effSetProgram, 0, 0, 0},
        {"effGetProgram", effGetProgram, 0, 0, 0},
        {"effSetSampleRate", effSetSampleRate, 0, 0, 0},
        {"effSetBlockSize", effSetBlockSize, 0, 512, 0},
        {"effMainsChanged on", effMainsChanged, 0, 1, 0},
        {"effMainsChanged off", effMainsChanged, 0, 0, 0},
        {"effProcessEvents null", effProcessEvents, 0, 0, 1},
        {"effCanBeAutomated 0", effCanBeAutomated, 0, 0, 1},
        {"effCanBeAutomated 1", effCanBeAutomated, 1, 0, 1},
        {"effCanBeAutomated 2", effCanBeAutomated, 2, 0, 0},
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
        {"effSetChunk null", effSetChunk, 0, 41, 0},
        {"effString2Parameter null", effString2Parameter, 0, 0, 0},
        {"effGetProgramNameIndexed 0 null", effGetProgramNameIndexed, 0, 0, 1},
        {"effGetProgramNameIndexed 4 null", effGetProgramNameIndexed, 4, 0, 1},
        {"effGetProgramNameIndexed 5 null", effGetProgramNameIndexed, 5, 0, 0},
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
        // The rate for effSetSampleRate travels in the last argument; the other requests in the
        // table are simply given it too.
        EXPECT_EQ(plug.dispatch(a.opcode, a.index, a.value, nullptr, 44100.0f), a.expected) << a.what;
    }
}

TEST_P(Dispatcher, UnhandledOpcodesAnswerZeroAndWriteNothing) {
    // Besides known opcodes this tries bare numbers, negative ones and both ends of int32_t, which
    // would expose a lookup by opcode without a range check.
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
    EntryInstance plug = open();
    // Moves program and volume away from their start values, so that an opcode that resets the
    // state shows up in the chunk comparison.
    plug.setProgram(2);
    plug.setParameter(0, 0.25f);
    const std::vector<uint8_t> before = plug.getChunk();
    for (int32_t opcode : unhandled) {
        GuardedBuffer buffer(256);
        // Eight bytes are seven letters and the NUL. The text is a plausible new name for
        // effSetProgramName and, for the other opcodes, a marker that any write to the start of
        // the buffer would destroy.
        std::memcpy(buffer.data(), "Renamed", 8);
        EXPECT_EQ(plug.dispatch(opcode, 0, 1, buffer.data(), 1.0f), 0) << opcode;
        EXPECT_TRUE(buffer.guardsIntact()) << opcode;
        EXPECT_STREQ(buffer.chars(), "Renamed") << opcode;
    }
    // The chunk covers the saved state as a whole, so no single value needs checking after each
    // opcode.
    EXPECT_EQ(plug.getChunk(), before);
    EXPECT_EQ(plug.program(), 2);
    EXPECT_EQ(plug.programName(), "Very Vorn");  // effSetProgramName renames nothing
}

// One text request and its outcome. The answer is kept apart from the text because the two are not
// linked: effGetParamLabel writes "dB" yet answers 0, while effGetEffectName writes its text and
// answers 1.
struct TextCase {
    const char* what;
    int32_t opcode;
    int32_t index;
    size_t bytes;  // the text limit plus its NUL
    const char* expected;
    VstIntPtr answer;
};

TEST_P(Dispatcher, TextsFitTheirLimitsExactly) {
    // Each buffer is exactly as long as the limit allows; the guard starts one
    // byte past it.
    const TextCase cases[] = {
        {"program name", effGetProgramName, 0, 25, "Vorn", 0},
        {"program name 3", effGetProgramNameIndexed, 3, 25, "Max Vorn", 1},
        {"program name 1", effGetProgramNameIndexed, 1, 25, "A Bit Vorn", 1},
        {"label 0", effGetParamLabel, 0, 32, "dB", 0},
        {"label 1", effGetParamLabel, 1, 32, "%", 0},
        {"display 0", effGetParamDisplay, 0, 32, "0.0", 0},
        {"display 1", effGetParamDisplay, 1, 32, "50", 0},
        {"name 0", effGetParamName, 0, 32, "Volume", 0},
        {"name 1", effGetParamName, 1, 32, "Vorn", 0},
        {"effect name", effGetEffectName, 0, 33, "Vorn Out", 1},
        {"vendor", effGetVendorString, 0, 65, "Tamberlyn", 1},
        {"product", effGetProductString, 0, 65, "Vorn Out", 1},
    };
    // The cases rely on a new instance: program 0 is selected and the displays read 0.0 and 50.
    EntryInstance plug = open();
    for (const TextCase& c : cases) {
        GuardedBuffer buffer(c.bytes);
        EXPECT_EQ(plug.dispatch(c.opcode, c.index, 0, buffer.data()), c.answer) << c.what;
        EXPECT_EQ(buffer.text(), c.expected) << c.what;
        EXPECT_TRUE(buffer.guardsIntact()) << c.what;
    }
}

TEST_P(Dispatcher, TextRequestsOutsideTheRangeWriteNothing) {
    const TextCase cases[] = {
        {"label -1", effGetParamLabel, -1, 32, "", 0},
        {"label 2", effGetParamLabel, 2, 32, "", 0},
        {"display -1", effGetParamDisplay, -1, 32, "", 0},
        {"display 2", effGetParamDisplay, 2, 32, "", 0},
        {"name -1", effGetParamName, -1, 32, "", 0},
        {"name 2", effGetParamName, 2, 32, "", 0},
        {"program name 5", effGetProgramNameIndexed, 5, 25, "", 0},
        {"program name -1", effGetProgramNameIndexed, -1, 25, "", 0},
    };
    EntryInstance plug = open();
    for (const TextCase& c : cases) {
        GuardedBuffer buffer(c.bytes);
        EXPECT_EQ(plug.dispatch(c.opcode, c.index, 0, buffer.data()), c.answer) << c.what;
        // The answer alone would prove little, since label, display and name requests answer 0 for
        // valid indices too. Only the untouched buffer shows the refusal.
        EXPECT_TRUE(buffer.untouched()) << c.what;
    }
}

TEST_P(Dispatcher, DisplayTextsFollowTheValues) {
    struct Case {
        int32_t index;
        float normalized;
        const char* display;
    };
    // Volume shows -12 + 18 * value with one decimal, so 0.5 gives -3.0 and 8.5 / 18 gives -3.5.
    // The other parameter shows 100 * value without decimals.
    const Case cases[] = {
        {0, 0.0f, "-12.0"}, {0, 1.0f, "6.0"}, {0, 0.5f, "-3.0"}, {0, 8.5f / 18.0f, "-3.5"},
        {1, 0.0f, "0"},     {1, 1.0f, "100"}, {1, 0.37f, "37"},
    };
    EntryInstance plug = open();
    for (const Case& c : cases) {
        plug.setParameter(c.index, c.normalized);
        EXPECT_EQ(plug.parameterDisplay(c.index), c.display) << c.index << " at " << c.normalized;
    }
}

TEST_P(Dispatcher, CapabilityTexts) {
    struct Case {
        const char* text;
        VstIntPtr answer;
    };
    // 1 means yes, -1 means no and 0 means the text is not known. Texts must match exactly: a
    // capital letter or a trailing space turns a known one into an unknown one.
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

void expectPin(const VstPinProperties& pin, const char* label, const char* shortLabel, int32_t flags) {
    VstPinProperties expected;
    // memset also clears the bytes behind each string's NUL, which the memcmp below compares as
    // well.
    std::memset(&expected, 0, sizeof expected);
    std::strcpy(expected.label, label);
    std::strcpy(expected.shortLabel, shortLabel);
    expected.flags = flags;
    // The whole record is written: every byte not named is zero.
    EXPECT_EQ(std::memcmp(&pin, &expected, sizeof pin), 0)
        << "got '" << pin.label << "' '" << pin.shortLabel << "' flags " << pin.flags;
}

TEST_P(Dispatcher, PinProperties) {
    struct Case {
        int32_t opcode;
        int32_t index;
        const char* label;  // null: refused
        const char* shortLabel;
        int32_t flags;
    };
    // Only the first pin of each pair carries the stereo flag, which says that the next pin
    // belongs to it.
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
        // Adds the opcode and index to failures reported from inside expectPin, which does not
        // know them.
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " index " << c.index);
        GuardedBuffer buffer(sizeof(VstPinProperties));
        const VstIntPtr answer = plug.dispatch(c.opcode, c.index, 0, buffer.data());
        EXPECT_TRUE(buffer.guardsIntact());
        if (c.label == nullptr) {
            EXPECT_EQ(answer, 0);
            EXPECT_TRUE(buffer.untouched());
            // A refused request leaves no record to compare.
            continue;
        }
        EXPECT_EQ(answer, 1);
        // Copied into a real record instead of casting the buffer's address, which need not be
        // aligned for one.
        VstPinProperties pin;
        std::memcpy(&pin, buffer.data(), sizeof pin);
        expectPin(pin, c.label, c.shortLabel, c.flags);
    }
}

TEST_P(Dispatcher, ParameterProperties) {
    EntryInstance plug = open();
    // Both names are short enough to be expected unshortened in label and shortLabel alike.
    const char* names[] = {"Volume", "Vorn"};
    for (int32_t index : {0, 1}) {
        GuardedBuffer buffer(sizeof(VstParameterProperties));
        EXPECT_EQ(plug.dispatch(effGetParameterProperties, index, 0, buffer.data()), 1);
        EXPECT_TRUE(buffer.guardsIntact());
        VstParameterProperties expected;
        std::memset(&expected, 0, sizeof expected);
        std::strcpy(expected.label, names[index]);
        std::strcpy(expected.shortLabel, names[index]);
        // Continuous parameters: no flags, no steps, no category; the rest zero.
        EXPECT_EQ(std::memcmp(buffer.data(), &expected, sizeof expected), 0) << names[index];
    }
    // One index before the first parameter and one past the last: refused, with nothing written.
    for (int32_t index : {-1, 2}) {
        GuardedBuffer buffer(sizeof(VstParameterProperties));
        EXPECT_EQ(plug.dispatch(effGetParameterProperties, index, 0, buffer.data()), 0) << index;
        EXPECT_TRUE(buffer.untouched()) << index;
    }
}

TEST_P(Dispatcher, TextEntry) {
    struct Case {
        int32_t index;
        const char* text;
        bool taken;
        float normalized;  // afterwards; the start value when not taken
    };
    // The volume starts at 0 dB, which is 12 / 18 of the range.
    const float volumeStart = 2.0f / 3.0f;
    // A number must come first, after optional spaces; what follows it is ignored, so "dB -3" is
    // refused while "-3.5 dB" is taken. In decibels 2 becomes (2 + 12) / 18 = 14 / 18. "1e3" is
    // read with its exponent as 1000 and then limited to 100 %.
    const Case cases[] = {
        {0, "-3.5 dB", true, 8.5f / 18.0f},  // units after the number are ignored
        {0, "  -3.5", true, 8.5f / 18.0f},
        {0, " 2 ", true, 14.0f / 18.0f},  // leading and trailing spaces
        {0, "100", true, 1.0f},           // clamped to +6 dB
        {0, "-100", true, 0.0f},          // clamped to -12 dB
        {0, "6", true, 1.0f},
        {0, "abc", false, volumeStart},
        {0, "", false, volumeStart},
        {0, " ", false, volumeStart},
        {0, "dB -3", false, volumeStart},
        {0, "nan", false, volumeStart},  // reads as a number but stores nothing
        {0, "-nan dB", false, volumeStart},
        {1, "25", true, 0.25f},
        {1, "37 %", true, 0.37f},
        {1, "1e3", true, 1.0f},
        {1, "-5", true, 0.0f},
        {1, "Max", false, 0.5f},
        {1, "NAN", false, 0.5f},
    };
    for (const Case& c : cases) {
        // A new instance for each case, because a refused text is checked against the start value,
        // which an earlier accepted text would have moved.
        EntryInstance plug = open();
        EXPECT_EQ(plug.setParameterText(c.index, c.text), c.taken) << '"' << c.text << '"';
        EXPECT_NEAR(plug.getParameter(c.index), c.normalized, 1e-6f) << '"' << c.text << '"';
    }

    EntryInstance plug = open();
    // The text itself is valid, so only the index can cause the refusal.
    for (int32_t index : {-1, 2}) EXPECT_FALSE(plug.setParameterText(index, "1")) << index;
    // A bad index must not end up changing an existing parameter instead.
    EXPECT_EQ(plug.getParameter(1), 0.5f);
}

TEST_P(Dispatcher, Programs) {
    const char* names[] = {"Vorn", "A Bit Vorn", "Very Vorn", "Max Vorn", "No Vorn"};
    // What each program stores for parameter 1. All five set the volume to 0 dB, so that is
    // checked against the same 2/3 throughout.
    const float vorn[] = {0.5f, 0.25f, 0.8f, 1.0f, 0.0f};
    EntryInstance plug = open();
    EXPECT_EQ(plug.program(), 0);
    EXPECT_EQ(plug.programName(), "Vorn");
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(plug.programName(i), names[i]);

    // Starting from program 0, each step in this order selects a different program from the one
    // before, so a call without effect cannot pass.
    for (int32_t i : {3, 4, 1, 2, 0}) {
        // Moves the volume off the value that all programs share; otherwise a program that failed
        // to load it would go unnoticed.
        plug.setParameter(0, 0.1f);
        plug.setProgram(i);
        EXPECT_EQ(plug.program(), i);
        EXPECT_EQ(plug.programName(), names[i]);
        EXPECT_FLOAT_EQ(plug.getParameter(0), 2.0f / 3.0f) << names[i];
        EXPECT_FLOAT_EQ(plug.getParameter(1), vorn[i]) << names[i];
        EXPECT_EQ(plug.parameterDisplay(0), "0.0");
    }

    // An index outside the list selects nothing.
    plug.setProgram(3);
    // Program 3 stores 1.0 here. With 0.3 in its place, even loading program 3 again on a bad
    // index would show.
    plug.setParameter(1, 0.3f);
    for (int32_t i : {5, -1, 1000}) {
        plug.setProgram(i);
        EXPECT_EQ(plug.program(), 3) << i;
        EXPECT_EQ(plug.getParameter(1), 0.3f) << i;
    }
}

}  // namespace
}  // namespace bindingtest
