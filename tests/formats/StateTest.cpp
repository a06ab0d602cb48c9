// An edition's saved state, loaded into a fresh instance, saves as the same
// bytes and sounds the same; state that is cut short, or comes through a
// stream that never ends or claims more than it was asked for, is refused
// without a hang, without reading past its end, and changes nothing. The
// LV2 and LADSPA editions keep no state of its own (LV2's offers no state
// interface, LADSPA has none): their values are their control ports, which
// the host stores; their cases skip, saying why.
#include <cstring>
#include <string>
#include <vector>

#include "Audio.h"
#include "EditionTest.h"
#include "pluginhost/ClapPlugin.h"
#include "pluginhost/Vst3Plugin.h"

namespace formats {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 512;

class State : public EditionTest {
protected:
    void SetUp() override {
        edition_ = open();
        if (const char* why = edition_->whyNoState()) SKIP_NOT_IN_FORMAT(why);
        ASSERT_TRUE(edition_->plugin().hasState());
        for (int param = 0; param < vornout::kNumParams; ++param) {
            const vornout::ParamRow& row = vornout::kParamTable[param];
            edition_->set(param, row.minValue + 0.3 * (row.maxValue - row.minValue));
        }
        // The values reach a VST 3 processor with a block.
        activate(*edition_, kSampleRate, kBlock);
        render(*edition_, testSignal(kBlock, kSampleRate), kBlock);
        edition_->plugin().stop();
        saved_ = edition_->plugin().saveState();
        ASSERT_FALSE(saved_.empty());
    }

    Stereo sound(Edition& edition) const {
        activate(edition, kSampleRate, kBlock);
        const Stereo out =
            render(edition, testSignal(static_cast<size_t>(kSampleRate / 4), kSampleRate), kBlock);
        edition.plugin().stop();
        return out;
    }

    std::unique_ptr<Edition> edition_;
    std::vector<uint8_t> saved_;
};

TEST_P(State, LoadedIntoAFreshInstanceSavesTheSameBytesAndSoundsTheSame) {
    const auto fresh = open();
    ASSERT_TRUE(fresh->plugin().loadState(saved_));
    EXPECT_EQ(fresh->plugin().saveState(), saved_);
    EXPECT_TRUE(sameBits(sound(*fresh), sound(*edition_)));
}

// Every shorter length of a good state, each in a buffer of exactly that
// size, so that a sanitized build sees a read past its end: refused once the
// cut reaches into the parameters (the last four bytes, the length of the
// effect's own bytes, may be missing, as in older chunks), and taken in every
// edition exactly as the VST 2 library takes the same bytes (which applies
// the entries before the cut).
TEST_P(State, CutShortIsRefusedAsTheVst2LibraryRefusesIt) {
    constexpr size_t kOptionalTail = 4;
    const auto other = open();
    const auto reference = openEdition(Format::Vst2);
    // Reads an edition's state as the VST 2 library does, without the
    // entries of the edition's own (a bypass switch's) that it skips.
    const auto asVst2 = openEdition(Format::Vst2);
    const std::vector<uint8_t> before = other->plugin().saveState();
    for (size_t length = 0; length < saved_.size(); ++length) {
        ASSERT_TRUE(other->plugin().loadState(before));
        ASSERT_TRUE(reference->plugin().loadState(before));
        const std::vector<uint8_t> cut(saved_.begin(), saved_.begin() + static_cast<std::ptrdiff_t>(length));
        const bool taken = other->plugin().loadState(cut);
        const std::string what = std::to_string(length) + " of " + std::to_string(saved_.size()) + " bytes";
        if (length + kOptionalTail < saved_.size()) {
            EXPECT_FALSE(taken) << what;
        }
        EXPECT_EQ(taken, reference->plugin().loadState(cut)) << what;
        ASSERT_TRUE(asVst2->plugin().loadState(other->plugin().saveState())) << what;
        EXPECT_EQ(asVst2->plugin().saveState(), reference->plugin().saveState()) << what;
    }
}

// Far more than any state of this effect: a reader that goes on past this
// has no limit of its own.
constexpr uint64_t kRunawayBytes = uint64_t{16} << 20;

// What a lying stream handed out; past kRunawayBytes it fails every read.
struct Delivered {
    uint64_t bytes = 0;
    bool runaway() const { return bytes > kRunawayBytes; }
};

// CLAP streams that never end, or claim one byte more than they were asked for.
int64_t endlessClapRead(const clap_istream_t* stream, void* buffer, uint64_t size) {
    auto* delivered = static_cast<Delivered*>(stream->ctx);
    if (delivered->runaway()) return -1;
    delivered->bytes += size;
    std::memset(buffer, 'R', static_cast<size_t>(size));
    return static_cast<int64_t>(size);
}
int64_t overclaimingClapRead(const clap_istream_t* stream, void* buffer, uint64_t size) {
    return endlessClapRead(stream, buffer, size) + 1;
}

// A VST 3 IBStream whose reads never end, or claim `extra` bytes more than
// they were asked for, while it says it holds nothing.
class LyingVst3Stream {
public:
    explicit LyingVst3Stream(int32_t extra) : extra_(extra) {}
    vst3::IBStream* stream() { return reinterpret_cast<vst3::IBStream*>(this); }
    const Delivered& delivered() const { return delivered_; }

private:
    static vst3::TResult query(void*, const vst3::TUID, void** object) {
        *object = nullptr;
        return vst3::kNoInterface;
    }
    static uint32_t count(void*) { return 1; }
    static vst3::TResult read(void* self, void* buffer, int32_t numBytes, int32_t* numBytesRead) {
        auto* s = static_cast<LyingVst3Stream*>(self);
        if (s->delivered_.runaway()) return vst3::kResultFalse;
        s->delivered_.bytes += static_cast<uint64_t>(numBytes);
        std::memset(buffer, 'R', static_cast<size_t>(numBytes));
        if (numBytesRead != nullptr) *numBytesRead = numBytes + s->extra_;
        return vst3::kResultOk;
    }
    static vst3::TResult write(void*, void*, int32_t, int32_t*) { return vst3::kResultFalse; }
    static vst3::TResult seek(void*, int64_t, int32_t, int64_t* result) {
        if (result != nullptr) *result = 0;
        return vst3::kResultOk;
    }
    static vst3::TResult tell(void*, int64_t* position) {
        if (position != nullptr) *position = 0;
        return vst3::kResultOk;
    }

    static constexpr vst3::IBStreamVtbl kVtbl = {{query, count, count}, read, write, seek, tell};
    const vst3::IBStreamVtbl* vtbl_ = &kVtbl;
    int32_t extra_;
    Delivered delivered_;
};

// The formats whose state comes through a stream the host implements (a
// VST 2 host hands over one block of bytes with its size).
class StateStream : public State {};

TEST_P(StateStream, ThatNeverEndsOrOverclaimsIsRefusedAndChangesNothing) {
    pluginhost::Plugin& plugin = edition_->plugin();
    if (auto* clap = dynamic_cast<pluginhost::ClapPlugin*>(&plugin)) {
        const clap_plugin_t& record = clap->plugin();
        const auto* state =
            static_cast<const clap_plugin_state_t*>(record.get_extension(&record, CLAP_EXT_STATE));
        for (auto read : {endlessClapRead, overclaimingClapRead}) {
            Delivered delivered;
            const clap_istream_t stream{&delivered, read};
            EXPECT_FALSE(state->load(&record, &stream));
            EXPECT_FALSE(delivered.runaway()) << "read on and on";
        }
    } else if (auto* vst3 = dynamic_cast<pluginhost::Vst3Plugin*>(&plugin)) {
        for (const int32_t extra : {0, 1}) {
            LyingVst3Stream stream(extra);
            EXPECT_NE(vst3->component()->vtbl->setState(vst3->component(), stream.stream()), vst3::kResultOk)
                << (extra == 0 ? "endless" : "overclaiming");
            EXPECT_FALSE(stream.delivered().runaway()) << "read on and on";
        }
    } else {
        FAIL() << "the " << name() << " edition takes no state stream";
    }
    EXPECT_EQ(plugin.saveState(), saved_);
}

// The formats whose state keeps their bypass switch: saved on, it is on in
// a fresh instance from the first frame; a state without it (the VST 2
// edition's, as 1.1.0 saved) switches it off.
class BypassState : public State {};

TEST_P(BypassState, KeptInTheStateAndOffInOneWithout) {
    ASSERT_TRUE(edition_->hasBypass());
    activate(*edition_, kSampleRate, kBlock);
    edition_->sendBypass(true);
    render(*edition_, testSignal(kBlock, kSampleRate), kBlock);
    edition_->plugin().stop();
    const std::vector<uint8_t> bypassed = edition_->plugin().saveState();

    const auto fresh = open();
    ASSERT_TRUE(fresh->plugin().loadState(bypassed));
    EXPECT_TRUE(sameBits(sound(*fresh), testSignal(static_cast<size_t>(kSampleRate / 4), kSampleRate)));

    const auto vst2 = openEdition(Format::Vst2);
    ASSERT_TRUE(vst2->plugin().loadState(bypassed));
    ASSERT_TRUE(fresh->plugin().loadState(vst2->plugin().saveState()));
    const auto unbypassed = open();
    ASSERT_TRUE(unbypassed->plugin().loadState(saved_));
    EXPECT_TRUE(sameBits(sound(*fresh), sound(*unbypassed))) << "the effect sounds";
}

VORNOUT_FOR_EACH_EDITION(State);
VORNOUT_FOR_EDITIONS(StateStream, Format::Clap, Format::Vst3);
VORNOUT_FOR_EDITIONS(BypassState, Format::Clap);

}  // namespace
}  // namespace formats
