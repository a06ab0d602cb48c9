// The VST 3 edition's state is the VST 2 edition's chunk, byte for byte, so a
// project moves between the editions; a stream that is no such state is
// refused and leaves the values as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Vst3Edition.h"
#include "effect/Definition.h"

namespace vst3test {
namespace {

const char* vornName() {
    return vornout::kParamTable[vornout::paramIndex("vorn")].name;
}

TEST(Vst3State, TheVst2EditionsChunkBothWays) {
    const vsthost::Instance vst2 = vst2At({{"vorn", "80"}, {"vol", "-4"}}, 512);
    const std::vector<uint8_t> chunk = vst2.getChunk();
    Edition vst3;
    ASSERT_EQ(vst3.setState(chunk), vst3::kResultOk);
    EXPECT_EQ(vst3.state(), chunk);
    // The controller shows what the component plays.
    const vst3::ParamID vorn = vst3.idOf(vornName());
    EXPECT_EQ(static_cast<float>(vst3.controller->vtbl->getParamNormalized(vst3.controller, vorn)),
              vst2.getParameter(vornout::paramIndex("vorn")));

    constexpr int32_t kFrames = 2048;
    Stereo vst2In = testSignal(kFrames), vst3In = testSignal(kFrames), vst2Out(kFrames), vst3Out(kFrames);
    float* in[2] = {vst2In.left.data(), vst2In.right.data()};
    float* out[2] = {vst2Out.left.data(), vst2Out.right.data()};
    vst2.process(in, out, kFrames);
    vst3.start(kFrames);
    ASSERT_EQ(vst3.process(vst3In, vst3Out, 0, kFrames), vst3::kResultOk);
    EXPECT_TRUE(sameBits(vst2Out, vst3Out)) << largestDifference(vst2Out, vst3Out);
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
