// Host requests with small test effects: long texts cut at their limits,
// parameters of every kind, MIDI flags and failures inside the effect. What
// Vorn Out itself answers is in DispatcherCases.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "BindingHarness.h"
#include "TestHost.h"

namespace {

// At 40 characters this exceeds the 31 of a parameter text and the 32 of the effect name, yet fits
// the 64 of the product string. The same text is therefore expected cut in some answers and whole
// in another.
const std::string k40(40, 'n');  // longer than every parameter text limit
const std::string k30(30, 'p');  // longer than a program name may be
const std::string k70(70, 'v');  // longer than the vendor and product limits

// Long texts everywhere, and parameters of every kind.
class WordyEffect : public ProbeEffect {
public:
    // The base keeps raw pointers into nameText and vendorText. Member initialisers run before
    // this body, so both strings already exist here. Assigning to either string later could leave
    // the pointer dangling.
    WordyEffect() {
        name = nameText.c_str();
        vendor = vendorText.c_str();
        // The tests address these parameters by position, so the order of the addParameter calls
        // must match the indices noted beside them.
        rux::ParamSpec longOne = makeParam("long", 0, 1, 0.5f);
        longOne.name = k40;
        longOne.unit = k40;
        addParameter(longOne);                                                      // 0
        // The bounds are fractional on purpose: the property test expects the whole numbers inside
        // them, so -2.7 to 9.9 is reported as -2 to 9.
        addParameter(makeParam("steps", -2.7f, 9.9f, 0, rux::ParamKind::Integer));  // 1
        addParameter(makeParam("switch", 0, 1, 0, rux::ParamKind::Toggle));         // 2
        rux::ParamSpec range = makeParam("range", 0, 1, 0, rux::ParamKind::Choice);
        range.choices = {"Low", "High"};
        addParameter(range);                                               // 3
        addParameter(makeParam("none", 0, 1, 0, rux::ParamKind::Choice));  // 4: no labels
        rux::ParamSpec volume = makeParam("vol", -12, 6, 0);
        volume.automatable = false;
        addParameter(volume);  // 5
        addProgram(k30, {0.5f});
        addProgram("Short", {0.5f});
    }
    // Only parameter 0 supplies its own text. False leaves the text to the default formatting,
    // which is how parameter 5 comes to read "0.00". The throw comes before text is assigned, so a
    // failed request has produced nothing to copy out.
    bool formatParameterValue(int index, std::string& text, float) override {
        if (index != 0) return false;
        if (throwOnFormat) throw std::bad_alloc();
        text = k40;
        return true;
    }
    // Adds no state of its own. It exists to let a chunk request fail halfway, while the state is
    // being collected.
    void getExtraState(std::vector<uint8_t>&) override {
        if (throwOnFormat) throw std::bad_alloc();
    }

    std::string nameText = k40;
    std::string vendorText = k70;
    // Despite its name it governs both overrides above: value formatting and the extra state of a
    // chunk.
    bool throwOnFormat = false;
};

using WordyInstance = Instance<WordyEffect>;

// Structures are filled with this non-zero byte before a request, so a field the dispatcher
// forgets to write shows up as non-zero, and a refused request can be seen to have written
// nothing.
constexpr char kGuard = 0x55;

// The text written into a buffer of limit + 1 bytes ("<no NUL>" when it is
// not terminated there), after checking that nothing around it was touched.
template <class Plugged>
std::string guardedText(Plugged& plug, int32_t opcode, int32_t index, size_t limit) {
    // The limit counts characters, so one more byte is needed for the terminator: a 24-character
    // program name takes 25.
    bindingtest::GuardedBuffer buffer(limit + 1);
    // The answer is not checked here, because the text opcodes do not agree on it; tests that care
    // call dispatch themselves.
    plug.dispatch(opcode, index, 0, buffer.data());
    EXPECT_TRUE(buffer.guardsIntact())
        << "opcode " << opcode << " wrote outside its " << limit + 1 << " bytes";
    return buffer.text();
}

}  // namespace

// Texts over the limit must be cut to exactly the limit, and shorter ones such as "Short" and
// "vol" must come through unchanged. The product string is expected to repeat the effect name,
// which at 40 characters needs no cut.
TEST(ProbeDispatcher, TextsAreCutAtTheirLimitsAndTerminated) {
    struct {
        int32_t opcode;
        int32_t index;
        size_t limit;
        std::string expected;
    } const cases[] = {
        {effGetProgramName, 0, 24, k30.substr(0, 24)},
        {effGetProgramNameIndexed, 0, 24, k30.substr(0, 24)},
        {effGetProgramNameIndexed, 1, 24, "Short"},
        {effGetParamLabel, 0, 31, k40.substr(0, 31)},
        {effGetParamDisplay, 0, 31, k40.substr(0, 31)},
        {effGetParamName, 0, 31, k40.substr(0, 31)},
        {effGetParamDisplay, 5, 31, "0.00"},
        {effGetParamName, 5, 31, "vol"},
        {effGetEffectName, 0, 32, k40.substr(0, 32)},
        {effGetVendorString, 0, 64, k70.substr(0, 64)},
        {effGetProductString, 0, 64, k40},
    };
    WordyInstance plug;
    for (const auto& c : cases) {
        EXPECT_EQ(guardedText(plug, c.opcode, c.index, c.limit), c.expected) << "opcode " << c.opcode;
    }
}

TEST(ProbeDispatcher, NullNamesGiveEmptyTextsAndNullBuffersAreLeftAlone) {
    WordyInstance plug;
    plug.fx->name = nullptr;
    plug.fx->vendor = nullptr;
    // One size of 64 serves all three opcodes because the expected text is empty, so the tighter
    // limit of the effect name does not matter.
    for (int32_t opcode : {effGetEffectName, effGetVendorString, effGetProductString}) {
        EXPECT_EQ(guardedText(plug, opcode, 0, 64), "");
        EXPECT_EQ(plug.dispatch(opcode, 0, 0, nullptr), 1) << opcode;
    }
    // These opcodes answer 0 even when they succeed in being harmless, unlike the name queries
    // above, which answer 1 without a buffer.
    for (int32_t opcode : {effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName}) {
        EXPECT_EQ(plug.dispatch(opcode, 0, 0, nullptr), 0) << opcode;
    }
    // The answer says whether the program exists, not whether a text was written: index 1 is
    // "Short", so it is 1 even without a buffer.
    EXPECT_EQ(plug.dispatch(effGetProgramNameIndexed, 1, 0, nullptr), 1);
}

TEST(ProbeDispatcher, OnlyAutomatableParametersCanBeAutomated) {
    WordyInstance plug;
    EXPECT_EQ(plug.dispatch(effCanBeAutomated, 0), 1);
    // Parameter 5 is the volume, the one added with automatable set to false.
    EXPECT_EQ(plug.dispatch(effCanBeAutomated, 5), 0);
}

TEST(ProbeDispatcher, ParameterPropertiesByKind) {
    struct {
        int32_t index;
        int32_t flags;
        int32_t minInteger, maxInteger, step;
        // Null stands for the 40-character name, which the loop below puts in its place.
        const char* label;
    } const cases[] = {
        {0, 0, 0, 0, 0, nullptr},  // 40-character name
        {1, kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep, -2, 9, 1, "steps"},
        {2, kVstParameterIsSwitch, 0, 0, 0, "switch"},
        {3, kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep, 0, 1, 1, "range"},
    };
    WordyInstance plug;
    for (const auto& c : cases) {
        VstParameterProperties p;
        // Every byte starts non-zero, so the zeros expected below must have been written by the
        // request.
        std::memset(&p, kGuard, sizeof p);
        ASSERT_EQ(plug.dispatch(effGetParameterProperties, c.index, 0, &p), 1);
        EXPECT_EQ(p.flags, c.flags) << c.index;
        EXPECT_EQ(p.minInteger, c.minInteger) << c.index;
        EXPECT_EQ(p.maxInteger, c.maxInteger) << c.index;
        EXPECT_EQ(p.stepInteger, c.step) << c.index;
        EXPECT_EQ(p.largeStepInteger, c.step) << c.index;
        const std::string name = c.label != nullptr ? c.label : k40;
        // The label field holds 63 characters and the short label 7, each plus a terminator. The
        // 40-character name is thus whole in the first and cut to 7 in the second, while "steps"
        // fits both.
        EXPECT_EQ(std::string(p.label), name.substr(0, 63));
        EXPECT_EQ(std::string(p.shortLabel), name.substr(0, 7));
        // A float left at the fill pattern would be about 1.5e13, so a forgotten field cannot hide
        // in the sum.
        EXPECT_EQ(p.stepFloat + p.smallStepFloat + p.largeStepFloat, 0.0f);
        // The OR is zero only if all three fields are.
        EXPECT_EQ(p.displayIndex | p.category | p.numParametersInCategory, 0);
        EXPECT_EQ(p.categoryLabel[0], '\0');
    }
    EXPECT_EQ(plug.dispatch(effGetParameterProperties, 0, 0, nullptr), 0);
}

// A switch takes "1" but not "On". A choice takes exactly one of its labels: case, missing letters
// and trailing blanks all count, and the position "1" is no substitute. A choice without labels
// refuses even "0".
TEST(ProbeDispatcher, TextEntryByKind) {
    struct {
        int32_t index;
        const char* text;
        VstIntPtr answer;
        float normalizedAfter;  // -1: unchanged
    } const cases[] = {
        {2, "1", 1, 1.0f}, {2, "On", 0, -1},    {3, "High", 1, 1.0f}, {3, "Low", 1, 0.0f}, {3, "high", 0, -1},
        {3, "Hig", 0, -1}, {3, "High ", 0, -1}, {3, "1", 0, -1},      {4, "0", 0, -1},
    };
    for (const auto& c : cases) {
        // A fresh instance per case keeps an accepted entry from leaking into the next one. The
        // starting value of 0.25 differs from both possible results, 0 and 1, so a refused entry
        // is told apart from an accepted one.
        WordyInstance plug;
        plug.effect->setParameter(plug.effect, c.index, 0.25f);
        EXPECT_EQ(plug.dispatch(effString2Parameter, c.index, 0, const_cast<char*>(c.text)), c.answer)
            << "'" << c.text << "'";
        // Normalized values are never negative, so -1 can mark "unchanged" while 0 remains a real
        // expectation, as for "Low".
        const float expected = c.normalizedAfter < 0 ? 0.25f : c.normalizedAfter;
        EXPECT_NEAR(plug.effect->getParameter(plug.effect, c.index), expected, 1e-6f) << "'" << c.text << "'";
    }
}

// The host is told of one program although the effect has none, so index 0 must answer like a real
// program and its neighbours 1 and -1 must be refused.
TEST(ProbeDispatcher, PluginWithoutProgramsPresentsOneCalledDefault) {
    Instance<> plug;
    EXPECT_EQ(plug.effect->numPrograms, 1);
    EXPECT_EQ(guardedText(plug, effGetProgramName, 0, 24), "Default");
    char buffer[32] = "x";
    EXPECT_EQ(plug.dispatch(effGetProgramNameIndexed, 0, 0, buffer), 1);
    EXPECT_STREQ(buffer, "Default");
    EXPECT_EQ(plug.dispatch(effGetProgramNameIndexed, 0, 0, nullptr), 1);
    EXPECT_EQ(plug.dispatch(effGetProgramNameIndexed, 1, 0, buffer), 0);
    EXPECT_EQ(plug.dispatch(effGetProgramNameIndexed, -1, 0, buffer), 0);
    plug.dispatch(effSetProgram, 0, 0);
    EXPECT_FALSE(plug.fx->resetRequested.load());
    EXPECT_EQ(plug.dispatch(effGetProgram), 0);
}

TEST(ProbeDispatcher, AnUnpairedInputIsMono) {
    // Flag 1 marks an active pin and 2 a stereo one. Of three inputs, 0 and 1 form a pair and give
    // 3, while input 2 is left over and gives 1.
    struct {
        int32_t opcode, index;
        const char* label;
        const char* shortLabel;
        int32_t flags;  // 0: refused
    } const cases[] = {
        {effGetInputProperties, 0, "In 1", "In1", 3},
        {effGetInputProperties, 2, "In 3", "In3", 1},
        {effGetInputProperties, 3, "", "", 0},
        {effGetOutputProperties, 2, "", "", 0},
    };
    auto fx = std::make_unique<ProbeEffect>();
    // Set before the move below, after which fx is empty.
    fx->numInputs = 3;  // the last one has no partner
    Instance<> plug(std::move(fx));
    for (const auto& c : cases) {
        VstPinProperties pin;
        std::memset(&pin, kGuard, sizeof pin);
        const VstIntPtr answer = plug.dispatch(c.opcode, c.index, 0, &pin);
        EXPECT_EQ(answer, c.flags != 0 ? 1 : 0) << c.label;
        if (answer == 0) {
            // A refused request must leave the host's structure as it was, here still holding the
            // fill byte.
            EXPECT_EQ(pin.label[0], kGuard);
            continue;
        }
        EXPECT_STREQ(pin.label, c.label);
        EXPECT_STREQ(pin.shortLabel, c.shortLabel);
        EXPECT_EQ(pin.flags, c.flags);
        EXPECT_EQ(pin.arrangementType, 0);
        // The last byte of the label and both ends of the reserved area are checked, so the
        // structure has to be cleared to its edges and not just up to the text.
        EXPECT_EQ(pin.label[63] | pin.future[0] | pin.future[47], 0);
    }
}

TEST(ProbeDispatcher, CapabilitiesFollowTheMidiFlags) {
    struct {
        const char* text;
        // 1 means yes, -1 no and 0 unknown. "Bypass" gives 0 where "bypass" gives -1, so the
        // comparison is case-sensitive.
        VstIntPtr synth, midiBothWays;
    } const cases[] = {
        {"receiveVstEvents", 1, 1},
        {"receiveVstMidiEvent", 1, 1},
        {"sendVstEvents", -1, 1},
        {"sendVstMidiEvent", -1, 1},
        {"receiveVstTimeInfo", 1, 1},
        {"bypass", -1, -1},
        {"offline", -1, -1},
        {"Bypass", 0, 0},
        {"MPE", 0, 0},
    };
    auto made = std::make_unique<ProbeEffect>();
    // Only isSynth is set, yet the receive queries must answer 1: being a synth is enough to take
    // MIDI in, but not to send it.
    made->isSynth = true;
    Instance<> synth(std::move(made));
    made = std::make_unique<ProbeEffect>();
    made->receivesMidi = made->sendsMidi = true;
    Instance<> midi(std::move(made));
    for (const auto& c : cases) {
        char* text = const_cast<char*>(c.text);
        EXPECT_EQ(synth.dispatch(effCanDo, 0, 0, text), c.synth) << c.text;
        EXPECT_EQ(midi.dispatch(effCanDo, 0, 0, text), c.midiBothWays) << c.text;
    }

    EXPECT_EQ(synth.dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(synth.effect->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
    EXPECT_EQ(synth.dispatch(effGetNumMidiInputChannels), 16);
    EXPECT_EQ(synth.dispatch(effGetNumMidiOutputChannels), 0);
    EXPECT_EQ(midi.dispatch(effGetNumMidiInputChannels), 16);
    EXPECT_EQ(midi.dispatch(effGetNumMidiOutputChannels), 16);
}

TEST(ProbeDispatcher, AnswersFromTheEffectAndNothingReachesItFromUnhandledOpcodes) {
    auto made = std::make_unique<WordyEffect>();
    made->version = 1234;
    made->tailSize = 77;
    WordyInstance plug(std::move(made));
    EXPECT_EQ(plug.dispatch(effGetVendorVersion), 1234);
    EXPECT_EQ(plug.dispatch(effGetTailSize), 77);
    char buffer[256] = "untouched";
    // Value, buffer and float argument are all usable, so an opcode handled by mistake would have
    // something to act on and leave a trace in the buffer or the effect's log.
    for (int32_t opcode : {0, 4, 9, 13, 19, 22, 44, 50, 53, 69, 71, 72, 80, 1000, -1, -100}) {
        EXPECT_EQ(plug.dispatch(opcode, 0, 1, buffer, 1.0f), 0) << opcode;
    }
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_TRUE(plug.fx->log.empty());

    AEffect detached = *plug.effect;
    detached.object = nullptr;
    EXPECT_EQ(detached.dispatcher(&detached, effClose, 0, 0, nullptr, 0.0f), 0);
}

TEST(ProbeDispatcher, AFailingRequestAnswersZeroAndThrowsNothing) {
    WordyInstance plug;
    // From here the effect throws std::bad_alloc. The dispatcher is called through a plain
    // function pointer by the host, so the exception has to end inside it and become a 0.
    plug.fx->throwOnFormat = true;
    char text[32] = "old";
    EXPECT_EQ(plug.dispatch(effGetParamDisplay, 0, 0, text), 0);
    EXPECT_STREQ(text, "old");
    // A chunk request returns its address through a pointer to a pointer. Starting it at text
    // makes any overwrite visible, even one with null.
    void* data = text;
    EXPECT_EQ(plug.dispatch(effGetChunk, 0, 0, &data), 0);
    EXPECT_EQ(data, text) << "no address handed out for a chunk that was not built";
}

TEST(ProbeDispatcher, CloseReleasesThePluginAndTheRecord) {
    bool destroyed = false;
    AEffect* effect = rux::vst2::createHostRecord(std::make_unique<ProbeEffect>(&destroyed), nullptr);
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 0);
    // The flag lives in the test, not in the effect, so it can still be read after the close. The
    // effect pointer must not be used any more.
    EXPECT_TRUE(destroyed);
}
