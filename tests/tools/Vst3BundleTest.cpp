// Which binary of a VST 3 bundle is this machine's: Contents/<arch>-linux/
// <bundle name>.so, with armv8l-linux, then arm-linux (DPF's name) taken for
// 32-bit ARM when armv7l-linux is missing. No binary is loaded here, so this runs on every architecture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pluginhost/LoadError.h"
#include "pluginhost/Vst3Module.h"

namespace {

namespace fs = std::filesystem;

// This machine's folder, and the others taken in its place, in order.
#if defined(__x86_64__)
const char* const kOurs = "x86_64-linux";
const std::vector<std::string> kAlternatives;
#elif defined(__aarch64__)
const char* const kOurs = "aarch64-linux";
const std::vector<std::string> kAlternatives;
#else
// This branch takes every other target, 32-bit ARM included. The order of the alternatives is
// their order of preference, and a case below picks them by index.
const char* const kOurs = "armv7l-linux";
const std::vector<std::string> kAlternatives = {"armv8l-linux", "arm-linux"};
#endif

class Vst3Bundle : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vst3-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A bundle named `name`.vst3 with an empty binary in each folder given.
    std::string bundle(const std::string& name, const std::vector<std::string>& folders) const {
        const fs::path root = fs::path(dir_) / (name + ".vst3");
        for (const std::string& folder : folders) {
            fs::create_directories(root / "Contents" / folder);
            // The unnamed stream creates an empty file and closes it at once. It does not create
            // folders, so the line above has to come first.
            std::ofstream(root / "Contents" / folder / (name + ".so"));
        }
        return root.string();
    }

    std::string dir_;
};

TEST_F(Vst3Bundle, FindsThisMachinesBinary) {
    struct Case {
        std::vector<std::string> folders;
        std::string chosen;
    };
    std::vector<Case> cases = {
        {{kOurs}, kOurs},
        {{"riscv64-linux", kOurs, "i386-linux"}, kOurs},
    };
    // Each alternative is tried alone and then beside the preferred folder, which must win. With
    // two alternatives that makes 2 + 2 * 2 + 1 = 7 cases, and with none just the first 2.
    for (const std::string& alternative : kAlternatives) {
        cases.push_back({{alternative}, alternative});
        cases.push_back({{alternative, kOurs}, kOurs});
    }
    // The less preferred folder is created first, so a choice that followed creation order would
    // fail here.
    if (kAlternatives.size() == 2) cases.push_back({{kAlternatives[1], kAlternatives[0]}, kAlternatives[0]});
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name per case (Effect0, Effect1 and so on) keeps the folders of earlier cases
        // out of this bundle.
        const std::string name = "Effect" + std::to_string(n++);
        const std::string root = bundle(name, c.folders);
        const std::string expected = root + "/Contents/" + c.chosen + "/" + name + ".so";
        EXPECT_EQ(pluginhost::Vst3Module::binaryIn(root), expected);
        EXPECT_EQ(pluginhost::Vst3Module::binaryIn(root + "/"), expected) << "with a trailing slash";
        EXPECT_TRUE(pluginhost::Vst3Module::isVst3(root));
        EXPECT_TRUE(pluginhost::Vst3Module::isVst3(expected));
    }
}

TEST_F(Vst3Bundle, WithoutThisMachinesBinaryNamesWhatItHas) {
    const std::string root = bundle("Elsewhere", {"riscv64-linux", "i386-linux"});
    try {
        pluginhost::Vst3Module::binaryIn(root);
        FAIL() << "found a binary";
    } catch (const pluginhost::LoadError& error) {
        // The folders are expected in alphabetical order, although riscv64-linux was created
        // first.
        EXPECT_EQ(std::string(error.what()), root + ": no binary for this machine: Contents/" + kOurs +
                                                 "/Elsewhere.so is missing (the bundle has binaries for: "
                                                 "i386-linux, riscv64-linux)");
    }
    // Neither path lies inside a folder ending in .vst3, so a .so name, even below
    // Contents/<arch>, is not enough.
    EXPECT_FALSE(pluginhost::Vst3Module::isVst3(dir_ + "/Elsewhere.so"));
    EXPECT_FALSE(pluginhost::Vst3Module::isVst3(dir_ + "/Contents/x86_64-linux/Elsewhere.so"));
}

}  // namespace
