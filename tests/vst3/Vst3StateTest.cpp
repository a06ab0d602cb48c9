// The VST 3 edition's state is the VST 2 edition's chunk with one entry more,
// the bypass's, which the VST 2 edition skips, so a project moves between the
// editions; a state saved before the entry (a VST 2 edition's, or any of
// 1.1.0) restores the bypass off. A stream that is no such state is refused
// and leaves the values as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Vst3Edition.h"
#include "effect/Definition.h"
#include "pluginhost/Vst3Plugin.h"

namespace vst3test {
namespace {

using pluginhost::Vst3ParameterChanges;

const char* vornName() {
    return vornout::kParamTable[vornout::paramIndex("vorn")].name;
}
const char* bypassName() {
    return vornout::kParamTable[vornout::kBypassRow].name;
}

// Loaded into a bypassed instance while it runs, the VST 2 edition's chunk
// switches the bypass off at once: the next block sounds as the VST 2
// edition from its first frame.
TEST(Vst3State, TheVst2EditionsChunkBothWaysWithTheBypassOff) {
    constexpr int32_t kFrames = 2048;
    const vsthost::Instance vst2 = vst2At({{"vorn", "80"}, {"vol", "-4"}}, 512);
    const std::vector<uint8_t> chunk = vst2.getChunk();
    Stereo vst2In = testSignal(kFrames), vst3In = testSignal(kFrames), vst2Out(kFrames), vst3Out(kFrames);
    float* in[2] = {vst2In.left.data(), vst2In.right.data()};
    float* out[2] = {vst2Out.left.data(), vst2Out.right.data()};
    vst2.process(in, out, kFrames);

    Edition vst3;
    const vst3::ParamID bypass = vst3.idOf(bypassName()), vorn = vst3.idOf(vornName());
    ASSERT_EQ(vst3.controller->vtbl->setParamNormalized(vst3.controller, bypass, 1.0), vst3::kResultOk);
    vst3.start(kFrames);
    Vst3ParameterChanges bypassed;
    bypassed.set(bypass, 1.0);
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, kFrames, &bypassed), vst3::kResultOk);
    ASSERT_EQ(vst3.setState(chunk), vst3::kResultOk);
    // The controller shows what the component plays.
    EXPECT_EQ(vst3.controllerValue(bypass), 0.0);
    EXPECT_EQ(static_cast<float>(vst3.controllerValue(vorn)), vst2.getParameter(vornout::paramIndex("vorn")));
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, kFrames), vst3::kResultOk);
    EXPECT_TRUE(sameBits(vst2Out, vst3Out)) << largestDifference(vst2Out, vst3Out);

    const vsthost::Instance other = vst2At({}, 512);
    ASSERT_TRUE(other.setChunk(vst3.state()));
    EXPECT_EQ(other.getChunk(), chunk);
}

// Bypassed, saved and loaded into another instance: its controller shows the
// bypass on, and its processor passes the input from the first frame on,
// without a fade, whether it loads the state before switching on or while
// it runs.
TEST(Vst3State, TheBypassTravelsWithTheState) {
    constexpr int32_t kFrames = 1024;
    Stereo in = testSignal(kFrames), out(kFrames);
    Edition saved;
    saved.start(kFrames);
    Vst3ParameterChanges bypassed;
    bypassed.set(saved.idOf(bypassName()), 1.0);
    ASSERT_EQ(saved.process(in, out, 0, kFrames, &bypassed), vst3::kResultOk);
    const std::vector<uint8_t> state = saved.state();

    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "loaded while it runs" : "loaded before switching on");
        Edition loaded;
        if (running) {
            loaded.start(kFrames);
            ASSERT_EQ(loaded.process(in, out, 0, kFrames), vst3::kResultOk);
        }
        ASSERT_EQ(loaded.setState(state), vst3::kResultOk);
        EXPECT_EQ(loaded.controllerValue(loaded.idOf(bypassName())), 1.0);
        if (!running) loaded.start(kFrames);
        out = Stereo(kFrames, 9.0f);
        ASSERT_EQ(loaded.process(in, out, 0, kFrames), vst3::kResultOk);
        EXPECT_TRUE(sameBits(out, in));
        EXPECT_EQ(loaded.state(), state);
    }
}

// A host that gives a state to the component and then to the controller
// (pluginhost, as vornhost does) sees the loaded values on the controller.
TEST(Vst3State, AHostsControllerShowsTheValuesLoaded) {
    constexpr int32_t kBlock = 256;
    pluginhost::Vst3Plugin saved(VORNOUT_VST3_BUNDLE), loaded(VORNOUT_VST3_BUNDLE);
    const auto indexOf = [&](const std::string& name) {
        for (int i = 0; i < saved.numParameters(); ++i) {
            if (saved.parameterName(i) == name) return i;
        }
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    };
    ASSERT_TRUE(saved.setValueText(indexOf(vornName()), "80"));
    saved.setNormalizedValue(indexOf(bypassName()), 1.0f);
    saved.prepare(kSampleRate, kBlock);
    saved.start();
    Stereo in = testSignal(kBlock), out(kBlock);
    saved.process(in.channels(), out.channels(), kBlock, 0);
    saved.stop();

    ASSERT_TRUE(loaded.loadState(saved.saveState()));
    for (int i = 0; i < saved.numParameters(); ++i) {
        EXPECT_EQ(loaded.normalizedValue(i), saved.normalizedValue(i)) << saved.parameterName(i);
        EXPECT_EQ(loaded.parameterDisplay(i), saved.parameterDisplay(i)) << saved.parameterName(i);
    }
    EXPECT_EQ(loaded.normalizedValue(indexOf(bypassName())), 1.0f);
    EXPECT_EQ(loaded.parameterDisplay(indexOf(vornName())), "80");
}

// Streams a careless or hostile host may hand over: bytes of 0x55, or a
// good state followed by them, with counts it claims.
struct BadStream {
    const vst3::IBStreamVtbl* vtbl;
    int32_t extra;                                // bytes claimed beyond those asked for
    const std::vector<uint8_t>* state = nullptr;  // then the stream ends after one read; else never

    static vst3::TResult query(void*, const vst3::TUID, void** object) {
        *object = nullptr;
        return vst3::kNoInterface;
    }
    static uint32_t count(void*) { return 1; }
    static vst3::TResult read(void* self, void* buffer, int32_t numBytes, int32_t* numBytesRead) {
        auto* s = static_cast<BadStream*>(self);
        std::memset(buffer, 0x55, static_cast<size_t>(numBytes));
        *numBytesRead = numBytes + s->extra;
        if (s->state != nullptr) {
            std::memcpy(buffer, s->state->data(), std::min(s->state->size(), static_cast<size_t>(numBytes)));
            s->state = nullptr;
            s->extra = -numBytes;  // the end, at the next read
        }
        return vst3::kResultOk;
    }
    static vst3::TResult write(void*, void*, int32_t, int32_t*) { return vst3::kResultFalse; }
    static vst3::TResult seek(void*, int64_t, int32_t, int64_t*) { return vst3::kResultFalse; }
    static vst3::TResult tell(void*, int64_t*) { return vst3::kResultFalse; }
};
constexpr vst3::IBStreamVtbl kBadStreamVtbl = {{BadStream::query, BadStream::count, BadStream::count},
                                               BadStream::read,
                                               BadStream::write,
                                               BadStream::seek,
                                               BadStream::tell};

TEST(Vst3State, StreamsThatAreNoStateAreRefused) {
    Edition vst3;
    const vst3::ParamID vorn = vst3.idOf(vornName());
    const double before = vst3.controller->vtbl->getParamNormalized(vst3.controller, vorn);
    const std::vector<uint8_t> state = vst3.state();
    // A good state of another value, which a stream that lies must not bring in.
    const std::vector<uint8_t> otherState = vst2At({{"vorn", "90"}}, 512).getChunk();
    struct Case {
        const char* what;
        int32_t extra;
        const std::vector<uint8_t>* state;
    };
    for (const Case& c : {Case{"never ends", 0, nullptr}, Case{"claims more than asked", 1, nullptr},
                          Case{"claims less than none", -5000, nullptr},
                          Case{"a state, claiming more than asked", 1, &otherState}}) {
        for (bool component : {true, false}) {
            BadStream stream{&kBadStreamVtbl, c.extra, c.state};
            auto* ibstream = reinterpret_cast<vst3::IBStream*>(&stream);
            EXPECT_NE(component ? vst3.component->vtbl->setState(vst3.component, ibstream)
                                : vst3.controller->vtbl->setComponentState(vst3.controller, ibstream),
                      vst3::kResultOk)
                << c.what << (component ? ", component" : ", controller");
        }
    }
    // A chunk cut short or damaged: refused where the VST 2 edition refuses it.
    const vsthost::Instance vst2 = vst2At({}, 512);
    std::vector<uint8_t> damaged = state;
    damaged[0] ^= 0xFF;
    for (const std::vector<uint8_t>& bytes :
         {damaged, std::vector<uint8_t>(state.begin(), state.begin() + 10),
          std::vector<uint8_t>(state.begin(), state.end() - 3)}) {
        const bool refused = !vst2.setChunk(bytes);
        EXPECT_EQ(vst3.setState(bytes), refused ? vst3::kResultFalse : vst3::kResultOk) << bytes.size();
        if (!refused) {
            ASSERT_EQ(vst3.setState(state), vst3::kResultOk);
        }
    }
    EXPECT_TRUE(!vst2.setChunk(damaged)) << "one case the VST 2 edition refuses";
    EXPECT_EQ(vst3.component->vtbl->setState(vst3.component, nullptr), vst3::kInvalidArgument);
    EXPECT_EQ(vst3.component->vtbl->getState(vst3.component, nullptr), vst3::kInvalidArgument);
    EXPECT_EQ(vst3.controller->vtbl->getParamNormalized(vst3.controller, vorn), before);
    EXPECT_EQ(vst3.state(), state);
}

}  // namespace
}  // namespace vst3test
