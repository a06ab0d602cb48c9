// The host-side library against small fake plug-ins: how it finds the entry,
// what it says when loading fails, what the host callback records and answers,
// and that the wrappers reach the plug-in's routines.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "vsthost/Library.h"

using vsthost::HostCall;
using vsthost::HostCallbackLog;
using vsthost::Instance;
using vsthost::Library;
using vsthost::LoadError;

namespace {

// A machine that is not this one, as e_machine's low byte (little-endian on every target).
#if defined(__x86_64__)
constexpr unsigned char kOtherMachine = EM_AARCH64;
#else
// EM_X86_64 is 62 and EM_AARCH64 is 183, so either fits in the one byte that is patched.
constexpr unsigned char kOtherMachine = EM_X86_64;
#endif

// The message of the LoadError that loading and instantiating `path` throws.
std::string loadFailure(const std::string& path) {
    try {
        // Both objects are temporaries that end with this statement, so nothing stays open between
        // cases. Failures to load the file and failures of its entry function both come out as
        // LoadError.
        Library(path).instantiate();
    } catch (const LoadError& e) {
        return e.what();
    }
    // Returning a text instead of failing lets a caller also expect success, as the whole.so check
    // does.
    return "no error";
}

// One fake exports VSTPluginMain, the other is reached through main. Instantiating the second
// shows that the fallback entry is called and not just found.
TEST(Library, FindsVSTPluginMainFirstAndMainAsFallback) {
    EXPECT_EQ(Library(FAKE_PLUGIN).entryName(), "VSTPluginMain");
    Library old(FAKE_PLUGIN_MAIN);
    EXPECT_EQ(old.entryName(), "main");
    Instance instance = old.instantiate();
    EXPECT_EQ(instance.effectName(), "Fake");
}

TEST(Library, LoadFailuresNameTheFileAndTheCause) {
    struct Case {
        std::string path;
        std::vector<std::string> fragments;
    };
    // The FAKE_PLUGIN names are string literals, so the compiler joins each with the text after
    // it. That ties the file's path directly to the cause in one fragment.
    const std::vector<Case> cases = {
        {"/nonexistent/plugin.so", {"/nonexistent/plugin.so: cannot load the plug-in: ", "No such file"}},
        {FAKE_PLUGIN_NO_ENTRY, {FAKE_PLUGIN_NO_ENTRY ": no entry point", "VSTPluginMain", "main"}},
        {FAKE_PLUGIN_NULL, {FAKE_PLUGIN_NULL ": VSTPluginMain returned no instance (null AEffect)"}},
        {FAKE_PLUGIN_BAD_MAGIC,
         {FAKE_PLUGIN_BAD_MAGIC ": VSTPluginMain returned a record with bad magic 0x12345678"}},
    };
    for (const Case& c : cases) {
        const std::string message = loadFailure(c.path);
        for (const std::string& fragment : c.fragments) {
            EXPECT_NE(message.find(fragment), std::string::npos) << c.path << ": " << message;
        }
    }
}

// A scratch directory, removed afterwards, with files made from a plug-in's bytes.
class PluginFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vsthost-test-XXXXXX";
        // A fatal failure in SetUp skips the test body, so no test runs without its directory and
        // bytes.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::ifstream in(FAKE_PLUGIN, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The shortened and patched copies index into these bytes without checks. This makes sure
        // that the largest fixed cut, 64 bytes, and the header offsets lie well inside the file.
        ASSERT_GT(bytes_.size(), 4096u);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::vector<char>& bytes) const {
        const std::string path = dir_ + "/" + name;
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is handed to the loader.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The plug-in's first `size` bytes.
    std::vector<char> cut(size_t size) const { return {bytes_.begin(), bytes_.begin() + size}; }
    // The plug-in with one byte of its ELF header changed.
    std::vector<char> patched(size_t offset, unsigned char value) const {
        // Works on a copy, because the later cases and the final whole.so check need the original
        // bytes.
        std::vector<char> bytes = bytes_;
        bytes[offset] = static_cast<char>(value);
        return bytes;
    }

    std::string dir_;
    std::vector<char> bytes_;
};

TEST_F(PluginFiles, FilesTheLoaderWouldCrashOnOrMisreadAreRefusedWithTheReason) {
    // e_ident takes 16 bytes and e_type 2 in both ELF classes, so these offsets, 18 and 16, also
    // hold for a 32-bit plug-in although they come from the 64-bit struct.
    const size_t machineOffset = offsetof(Elf64_Ehdr, e_machine);
    const size_t typeOffset = offsetof(Elf64_Ehdr, e_type);
    // The pointer size gives this host's own class, so the other one is always foreign.
    const unsigned char otherClass = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
    struct Case {
        std::string name;
        std::vector<char> bytes;
        std::string reason;
    };
    // The cuts remove less and less of what a reader needs: 64 bytes hold the whole ELF header (64
    // bytes in the 64-bit class, 52 in the 32-bit one) but not the program headers after it, while
    // EI_NIDENT, 16 bytes, ends before e_type. The patched files keep their full length, so just
    // the changed field can be the reason for refusing them.
    const std::vector<Case> cases = {
        {"half.so", cut(bytes_.size() / 2), "the file is cut short (an interrupted copy?): it has "},
        {"one-byte-short.so", cut(bytes_.size() - 1), "but its section headers reach to byte"},
        {"header-only.so", cut(64), "but its program headers reach to byte"},
        {"ident-only.so", cut(EI_NIDENT), "it has 16 bytes"},
        {"text.so", {'n', 'o', 't', ' ', 'E', 'L', 'F', '\n'}, "it is not an ELF file"},
        {"empty.so", {}, "it is not an ELF file"},
        {"other-machine.so", patched(machineOffset, kOtherMachine), "it is built for "},
        {"other-class.so", patched(EI_CLASS, otherClass), " file; this host is "},
        {"executable.so", patched(typeOffset, ET_EXEC), "it is an ELF file but not a shared object (type 2)"},
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        const std::string message = loadFailure(path);
        // rfind from position 0 can match only at the very start, so this checks a prefix: the
        // message has to open with the file's path.
        EXPECT_EQ(message.rfind(path + ": cannot load the plug-in: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
    }
    // The control case: unchanged bytes written the same way do load, so the refusals above come
    // from the changes and not from the copying.
    EXPECT_EQ(loadFailure(write("whole.so", bytes_)), "no error");
}

TEST_F(PluginFiles, NamesWithoutASlashAreFilesNotLibrariesOnTheSearchPath) {
    // The working directory belongs to the whole process, so it is put back after the loop.
    // Catching LoadError inside the loop keeps a failed load from skipping that.
    const std::string home = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // "libz.so.1" is also the system's zlib, which the search path would find first.
    for (const std::string name : {"fake.so", "libz.so.1"}) {
        write(name, bytes_);
        try {
            EXPECT_EQ(Library(name).instantiate().effectName(), "Fake") << name;
        } catch (const LoadError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    std::filesystem::current_path(home);
}

TEST(HostCallbackLog, RecordsCallsDuringTheEntryAndAfterwards) {
    Library library(FAKE_PLUGIN);
    Instance instance = library.instantiate();
    const auto& calls = instance.log().calls();
    // The fake calls the host twice while its entry runs: for the version before its record
    // exists, hence the null effect, and then for the sample rate.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].effect, nullptr);
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
    // Made with the record before the host attached its log.
    EXPECT_EQ(calls[1].effect, &instance.effect());
    EXPECT_EQ(calls[1].opcode, audioMasterGetSampleRate);

    float in[4] = {1, 2, 3, 4}, out[4] = {};
    float* ins[] = {in};
    float* outs[] = {out};
    instance.process(ins, outs, 4);
    // Processing makes the fake ask for the time, with the flags it wants in value. kVstTempoValid
    // asks for the tempo.
    const HostCall time = instance.log().calls().back();
    EXPECT_EQ(time.effect, &instance.effect());
    EXPECT_EQ(time.opcode, audioMasterGetTime);
    EXPECT_EQ(time.index, 0);
    EXPECT_EQ(time.value, kVstTempoValid);
    EXPECT_EQ(time.ptr, nullptr);
    EXPECT_EQ(time.opt, 0.0f);
    EXPECT_EQ(instance.log().count(audioMasterGetTime), 1u);
    // A new instance has a gain of 0.5, so the last input sample 4 comes out as 4 * 0.5 = 2.
    EXPECT_EQ(out[3], 2.0f);

    instance.log().clear();
    EXPECT_TRUE(instance.log().calls().empty());
}

TEST(HostCallbackLog, AnswersAsConfigured) {
    HostCallbackLog log;
    EXPECT_EQ(log.handle({nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f}), 2400);
    // Without a timeInfo the answer is 0, which a plug-in reads as a null pointer. Once it is set,
    // the same call answers with its address as an integer.
    EXPECT_EQ(log.handle({nullptr, audioMasterGetTime, 0, 0, nullptr, 0.0f}), 0);
    log.timeInfo = VstTimeInfo{};
    log.timeInfo->tempo = 93.0;
    auto* time =
        reinterpret_cast<VstTimeInfo*>(log.handle({nullptr, audioMasterGetTime, 0, 0, nullptr, 0.0f}));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->tempo, 93.0);
    log.sampleRate = 48000.0f;
    log.blockSize = 64;
    EXPECT_EQ(log.handle({nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f}), 48000);
    EXPECT_EQ(log.handle({nullptr, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f}), 64);
    EXPECT_EQ(log.handle({nullptr, audioMasterCanDo, 0, 0, nullptr, 0.0f}), 0);
    // One request came before timeInfo was set and one after: the log counts requests whatever the
    // answer was.
    EXPECT_EQ(log.count(audioMasterGetTime), 2u);
    EXPECT_EQ(log.callsWith(audioMasterGetTime).size(), 2u);

    // A version answer of 0 is passed to the plug-in, which refuses to start.
    Library library(FAKE_PLUGIN);
    HostCallbackLog refusing;
    refusing.versionAnswer = 0;
    // callEntry returns the raw record, so the refusal shows as null here instead of as a
    // LoadError. The count then proves that the fake did ask for the version.
    EXPECT_EQ(library.callEntry(refusing), nullptr);
    EXPECT_EQ(refusing.count(audioMasterVersion), 1u);
}

TEST(Instance, WrappersReachThePlugin) {
    Library library(FAKE_PLUGIN);
    Instance instance = library.instantiate();
    EXPECT_EQ(instance.numParams(), 1);
    EXPECT_EQ(instance.numPrograms(), 2);
    EXPECT_EQ(instance.vendorString(), "Nobody");
    EXPECT_EQ(instance.productString(), "Fake Product");
    EXPECT_EQ(instance.canDo("receiveVstTimeInfo"), 1);
    // In VST 2 a canDo answer of -1 is an explicit no, while 0 means that the plug-in does not
    // know.
    EXPECT_EQ(instance.canDo("bypass"), -1);

    EXPECT_EQ(instance.parameterName(0), "Gain");
    EXPECT_EQ(instance.parameterLabel(0), "x");
    instance.setParameter(0, 0.25f);
    EXPECT_EQ(instance.getParameter(0), 0.25f);
    EXPECT_EQ(instance.parameterDisplay(0), "low");
    // The fake refuses this text and takes "max", so both results of the wrapper are seen. The
    // value 1.0 read afterwards comes from the accepted text.
    EXPECT_FALSE(instance.setParameterText(0, "min"));
    EXPECT_TRUE(instance.setParameterText(0, "max"));
    EXPECT_EQ(instance.getParameter(0), 1.0f);

    VstParameterProperties parameter{};
    EXPECT_TRUE(instance.parameterProperties(0, parameter));
    EXPECT_EQ(parameter.flags, kVstParameterIsSwitch);
    VstPinProperties pin{};
    EXPECT_TRUE(instance.inputProperties(0, pin));
    EXPECT_STREQ(pin.label, "I");
    EXPECT_TRUE(instance.outputProperties(0, pin));
    EXPECT_STREQ(pin.label, "O");
    // The fake has a single output, so index 1 is past the end and the wrapper reports false.
    EXPECT_FALSE(instance.outputProperties(1, pin));

    instance.setProgram(1);
    EXPECT_EQ(instance.program(), 1);
    EXPECT_EQ(instance.programName(), "Loud");
    EXPECT_EQ(instance.programName(0), "Soft");
    // With two programs the valid indices are 0 and 1. An index past them gives an empty name.
    EXPECT_EQ(instance.programName(2), "");

    // The fake's chunk is one float. Setting the parameter to 0 before restoring makes sure that
    // the 1.0 read back comes from the chunk and not from what was there already. Three bytes
    // cannot hold a float and are refused.
    const std::vector<uint8_t> chunk = instance.getChunk();
    ASSERT_EQ(chunk.size(), sizeof(float));
    instance.setParameter(0, 0.0f);
    EXPECT_TRUE(instance.setChunk(chunk));
    EXPECT_EQ(instance.getParameter(0), 1.0f);
    EXPECT_FALSE(instance.setChunk({1, 2, 3}));

    instance.setSampleRate(96000.0f);
    instance.setBlockSize(32);
    // The wrappers also store both values in the log, so the host callback answers later questions
    // with what the plug-in was told.
    EXPECT_EQ(instance.log().sampleRate, 96000.0f);
    EXPECT_EQ(instance.log().blockSize, 32);
}

TEST(Instance, CloseEndsTheInstanceOnceAndMovesKeepItOpen) {
    Library library(FAKE_PLUGIN);
    Instance first = library.instantiate();
    // Moving hands over the open effect: the source reports closed, so just one of the two objects
    // has it to close.
    Instance moved = std::move(first);
    EXPECT_FALSE(first.isOpen());
    EXPECT_TRUE(moved.isOpen());
    moved.close();
    EXPECT_FALSE(moved.isOpen());
    // A repeated close is allowed and has nothing left to end.
    moved.close();
}

TEST(Instance, OutlivesItsLibraryObject) {
    // The Library object ends with the inner block while the instances live on, so the calls below
    // work only if the plug-in's code stays loaded. Growing the vector may also move instances
    // that are already open.
    std::vector<Instance> instances;
    {
        Library library(FAKE_PLUGIN);
        for (int i = 0; i < 3; ++i) instances.push_back(library.instantiate());
    }
    instances[1].setParameter(0, 0.75f);
    // The neighbour still has the starting value 0.5, so instances do not share their parameters.
    EXPECT_EQ(instances[0].getParameter(0), 0.5f);
    EXPECT_EQ(instances[1].getParameter(0), 0.75f);
}

}  // namespace
