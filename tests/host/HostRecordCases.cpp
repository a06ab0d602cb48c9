// The entry point, the host record and the two parameter routines, seen from
// a host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "BindingHarness.h"
#include "FromTable.h"

using fromtable::kNumParams;
using fromtable::kNumPrograms;
using fromtable::kParamTable;
using vsthost::HostCallbackLog;

namespace bindingtest {
namespace {

// Raw records from the entry have no owning wrapper, so each test that gets one must end it here.
// The dispatcher frees the record on effClose, so the pointer is dead afterwards.
void closeRecord(AEffect* effect) {
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 0);
}

// The record exactly as the entry returns it, creation's host calls in `log`.
AEffect* callEntry(Entry entry, HostCallbackLog& log) {
    // Has to be in place before the entry runs, because the callback is a plain function that
    // carries no pointer to a log. It ends on return, so it covers creation only.
    HostCallbackLog::EntryScope scope(log);
    return entry(&HostCallbackLog::callback);
}

TEST_P(HostRecord, FieldsAsAHostReadsThem) {
    HostCallbackLog log;
    AEffect* e = callEntry(entry(), log);
    ASSERT_NE(e, nullptr);
    // A literal, so this check does not lean on the kEffectMagic constant used further down.
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_EQ(e->process, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
    EXPECT_EQ(e->numPrograms, kNumPrograms) << "the programs of the table";
    EXPECT_EQ(e->numParams, kNumParams) << "the effect's parameters of the table";
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // Exact equality, so an extra flag fails too. The flags have to agree with the pointers
    // checked below: processReplacing is set, while processDoubleReplacing is null and no
    // double-precision flag appears.
    EXPECT_EQ(e->flags, effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(e->resvd1, 0);
    EXPECT_EQ(e->resvd2, 0);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->realQualities, 0);
    EXPECT_EQ(e->offQualities, 0);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_NE(e->object, nullptr);
    EXPECT_EQ(e->user, nullptr);
    EXPECT_EQ(e->uniqueID, 0x5471377A);  // 'Tq7z'
    EXPECT_EQ(e->version, 1100);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(e->processDoubleReplacing, nullptr);
    EXPECT_TRUE(std::all_of(std::begin(e->future), std::end(e->future), [](char c) { return c == 0; }));

    // Creation asks for the host's version once, and nothing else.
    ASSERT_EQ(log.calls().size(), 1u);
    const vsthost::HostCall& version = log.calls()[0];
    // The version is asked before the entry has returned, when the host has no record yet, so the
    // effect argument is null.
    EXPECT_EQ(version.effect, nullptr);
    EXPECT_EQ(version.opcode, audioMasterVersion);
    EXPECT_EQ(version.index, 0);
    EXPECT_EQ(version.value, 0);
    EXPECT_EQ(version.ptr, nullptr);
    EXPECT_EQ(version.opt, 0.0f);
    closeRecord(e);
}

TEST_P(HostRecord, HostAnsweringVersionZeroGetsNoRecord) {
    HostCallbackLog log;
    log.versionAnswer = 0;
    EXPECT_EQ(callEntry(entry(), log), nullptr);
    // The refused version is the last thing asked: creation gives up without another host call,
    // and there is no record to close.
    EXPECT_EQ(log.calls().size(), 1u);
}

TEST_P(HostRecord, NullHostCallbackStillGivesAWorkingInstance) {
    EntryInstance hosted = open();
    // With no callback there is no version to ask for, so creation must not treat that as a
    // refusal. `hosted` stays open beside this instance for the comparison below.
    AEffect* e = entry()(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numParams, kNumParams) << "the effect's parameters of the table";
    EXPECT_EQ(e->numPrograms, kNumPrograms) << "the programs of the table";
    EXPECT_EQ(e->uniqueID, 0x5471377A);
    Stereo in = testSignal(256), out(256);
    e->processReplacing(e, in.channels(), out.channels(), 256);
    EXPECT_TRUE(std::any_of(out.left.begin(), out.left.end(), [](float x) { return x != 0.0f; }));
    // One time query per block for the instance with a host.
    hosted.log().clear();
    processed(hosted.effect(), in);
    // The total and the time count are both 1, so the time query is the block's only host call.
    EXPECT_EQ(hosted.log().calls().size(), 1u);
    EXPECT_EQ(hosted.log().count(audioMasterGetTime), 1u);
    closeRecord(e);
}

TEST_P(ParameterRoutines, ClampStoreAndReadBackExactly) {
    EntryInstance instance = open();
    // Defaults are read first, before the cases below overwrite every parameter.
    for (int32_t index = 0; index < kNumParams; ++index)
        EXPECT_EQ(instance.getParameter(index), fromtable::defaultNormalized(index)) << kParamTable[index].id;

    struct Case {
        float set;
        float stored;
    };
    // Values outside 0..1 land on the nearer end: 1.7 reads back as 1.0 and -0.3 as 0.0. Inside
    // the range the comparison is exact, so 0.1234567 must come back without any rounding.
    for (const Case c : {Case{1.7f, 1.0f}, Case{-0.3f, 0.0f}, Case{0.1234567f, 0.1234567f}, Case{1.0f, 1.0f},
                         Case{0.0f, 0.0f}}) {
        for (int32_t index = 0; index < kNumParams; ++index) {
            instance.setParameter(index, c.set);
            EXPECT_EQ(instance.getParameter(index), c.stored) << kParamTable[index].id << " set " << c.set;
        }
    }
}

TEST_P(ParameterRoutines, OutOfRangeIndexAndNaNChangeNothing) {
    // A value of its own for each parameter.
    const auto value = [](int32_t index) { return 0.25f + 0.5f * static_cast<float>(index) / kNumParams; };
    EntryInstance instance = open();
    // The values run from 0.25 to just under 0.75, so clamping leaves them alone and none equals
    // the 0.9 or 0.0 used below.
    for (int32_t index = 0; index < kNumParams; ++index) instance.setParameter(index, value(index));
    // One below the range, the first index past its end, one far beyond and the most negative
    // integer. A write that strayed into a real cell would leave 0.9 there, which the last loop
    // would find.
    for (int32_t index : {-1, kNumParams, 1000, std::numeric_limits<int32_t>::min()}) {
        instance.setParameter(index, 0.9f);
        EXPECT_EQ(instance.getParameter(index), 0.0f) << index;
    }
    // A NaN from a host must not reach the audio through a parameter cell.
    for (int32_t index = 0; index < kNumParams; ++index)
        instance.setParameter(index, std::numeric_limits<float>::quiet_NaN());
    // Covers both the bad indexes and the NaNs. A stored NaN would fail as well, since NaN equals
    // nothing.
    for (int32_t index = 0; index < kNumParams; ++index)
        EXPECT_EQ(instance.getParameter(index), value(index)) << kParamTable[index].id;
}

TEST_P(ParameterRoutines, InstancesAreIndependent) {
    const int32_t vorn = fromtable::param("vorn");
    const int32_t maxVorn = fromtable::program("Max Vorn");
    EntryInstance a = open();
    EntryInstance b = open();
    a.setParameter(vorn, 0.9f);
    b.setParameter(vorn, 0.1f);
    // Loading the program replaces the 0.9 set above in `a`, while `b` must keep both its 0.1 and
    // its program 0.
    a.setProgram(maxVorn);
    EXPECT_EQ(a.getParameter(vorn), fromtable::normalized(vorn, fromtable::programValue(maxVorn, vorn)));
    EXPECT_EQ(b.getParameter(vorn), 0.1f);
    EXPECT_EQ(b.program(), 0);
}

TEST_P(HostRecord, NullObjectIsAnsweredWithZeroEverywhere) {
    // A record the host zeroed the object of: nothing may be dereferenced.
    EntryInstance instance = open();
    // A shallow copy: it shares the function pointers, but clearing its object leaves the
    // instance's own record intact.
    AEffect copy = instance.effect();
    copy.object = nullptr;
    char buffer[256];
    std::memset(buffer, 0x5A, sizeof buffer);
    for (int32_t opcode = -1; opcode <= 80; ++opcode) {
        if (opcode == effClose) continue;  // would free the copy, which calloc did not make
        EXPECT_EQ(copy.dispatcher(&copy, opcode, 0, 1, buffer, 1.0f), 0) << opcode;
    }
    // The buffer was filled with a non-zero byte, so even a lone terminating zero written by some
    // opcode would show.
    EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](char c) { return c == 0x5A; }));
    copy.setParameter(&copy, 0, 0.1f);
    EXPECT_EQ(copy.getParameter(&copy, 0), 0.0f);
    Stereo in(64, 1.0f), out(64, 7.0f);
    copy.processReplacing(&copy, in.channels(), out.channels(), 64);
    // The output keeps its 7.0 fill: without an object the block is neither processed nor cleared.
    EXPECT_EQ(out.left, std::vector<float>(64, 7.0f));
    EXPECT_EQ(instance.getParameter(0), fromtable::defaultNormalized(0)) << "the instance's own record";
}

TEST_P(HostRecord, CloseAnswersZeroAndManyInstancesComeAndGo) {
    HostCallbackLog log;
    AEffect* e = callEntry(entry(), log);
    ASSERT_NE(e, nullptr);
    closeRecord(e);

    // Interleaved lifetimes, some used, some never switched on; a leak or a
    // double free shows under valgrind or the allocator's own checks. Each
    // one used sounds and saves like a fresh instance alone.
    Stereo in = testSignal(64);
    Stereo sound(0);
    std::vector<uint8_t> state;
    {
        // The reference instance is closed at the end of this block, before the others open. Its
        // state is read after one block of sound, the same order as in the loop below.
        EntryInstance alone = open();
        sound = processed(alone.effect(), in);
        state = alone.getChunk();
    }
    std::vector<EntryInstance> alive;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 10; ++i) {
            alive.push_back(open());
            // Positions 0, 3, 6 and 9 of each ten are used; the other six are only opened and
            // closed.
            if (i % 3 == 0) {
                const Stereo out = processed(alive.back().effect(), in);
                ASSERT_EQ(out.left, sound.left) << round << " " << i;
                ASSERT_EQ(out.right, sound.right) << round << " " << i;
                ASSERT_EQ(alive.back().getChunk(), state) << round << " " << i;
            }
        }
        // Closing every second one mixes old and new instances. Ten leave 5, then 15 leave 7, and
        // the number of survivors settles at 9, so some outlive several rounds.
        for (size_t i = 0; i < alive.size(); i += 2) alive[i].close();
        alive.erase(
            std::remove_if(alive.begin(), alive.end(), [](const EntryInstance& x) { return !x.isOpen(); }),
            alive.end());
    }
    // The survivors are still in order of creation, so this closes the newest first.
    for (auto it = alive.rbegin(); it != alive.rend(); ++it) it->close();
}

}  // namespace
}  // namespace bindingtest
