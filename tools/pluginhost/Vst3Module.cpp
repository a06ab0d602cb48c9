/*
 * Finds the binary for this machine in a bundle, loads it and reads the factory's class list into
 * plain strings, so that later lookups need no calls into the plug-in. The constructor goes
 * through check, dlopen, module entry, factory and classes in that order, and each failure undoes
 * just the steps already taken before it throws LoadError. close() runs the way back: factory,
 * module exit, dlclose. Objects made from the factory run code in the binary, so they must be
 * released before the module is destroyed.
 */
#include "pluginhost/Vst3Module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "interfaces/Vst3Text.h"
#include "pluginhost/LoadError.h"
#include "pluginhost/Vst3Object.h"
#include "vsthost/ElfCheck.h"

namespace pluginhost {

namespace fs = std::filesystem;

namespace {

// The folders of Contents/ a Linux bundle keeps this machine's binary in; for
// 32-bit ARM, the name most bundles use, the one some ARMv8 machines report,
// and the one DPF-built bundles use (Debian's zam-plugins on armhf among them).
#if defined(__x86_64__)
const char* const kArchitectureFolders[] = {"x86_64-linux"};
#elif defined(__aarch64__)
const char* const kArchitectureFolders[] = {"aarch64-linux"};
#elif defined(__arm__)
const char* const kArchitectureFolders[] = {"armv7l-linux", "armv8l-linux", "arm-linux"};
#else
#error "no VST 3 bundle folder is known for this architecture"
#endif

// Far more classes than a module has; a larger count is taken as garbage.
constexpr int32_t kMaxClasses = 1000;

// The factory's texts are fixed-size arrays that may be filled to the end without a terminator, so
// the length is bounded by the array.
std::string bounded(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// The bundle directory, without the slashes a path may end in.
fs::path bundlePath(const std::string& where) {
    // A path such as "X.vst3/" has an empty filename, which would leave no extension or stem to
    // read; its parent is "X.vst3". The root is its own parent and ends the loop.
    fs::path path(where);
    while (!path.has_filename() && path.has_parent_path() && path != path.root_path())
        path = path.parent_path();
    return path;
}

// For the error text alone: the error_code overloads turn an unreadable or absent folder into
// "none" rather than an exception that would hide the real message.
std::string folderList(const fs::path& contents) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(contents, error))
        if (entry.is_directory(error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

bool isDirectory(const std::string& where) {
    std::error_code error;
    return fs::is_directory(where, error);
}

template <class Proc>
Proc symbol(void* handle, const char* name) {
    return reinterpret_cast<Proc>(dlsym(handle, name));
}

}  // namespace

// Judges by the path's form and does not look at the disk. "X.vst3/Contents/x86_64-linux/X.so"
// passes because the folder above the binary's own is Contents and the one above that ends in
// .vst3.
bool Vst3Module::isVst3(const std::string& where) {
    const fs::path path = bundlePath(where);
    if (path.extension() == ".vst3") return true;
    const fs::path folder = path.parent_path();
    return path.extension() == ".so" && folder.parent_path().filename() == "Contents" &&
           folder.parent_path().parent_path().extension() == ".vst3";
}

std::string Vst3Module::binaryIn(const std::string& bundle) {
    const fs::path path = bundlePath(bundle);
    // The binary is named after the bundle, so renaming the bundle's directory alone makes this
    // lookup fail.
    const std::string file = path.stem().string() + ".so";
    std::error_code error;
    // The first folder that holds the file wins, so the order of kArchitectureFolders is the order
    // of preference.
    for (const char* folder : kArchitectureFolders) {
        const fs::path binary = path / "Contents" / folder / file;
        if (fs::exists(binary, error)) return binary.string();
    }
    throw LoadError(bundle + ": no binary for this machine: Contents/" + kArchitectureFolders[0] + "/" +
                    file + " is missing (the bundle has binaries for: " + folderList(path / "Contents") +
                    ")");
}

Vst3Module::Vst3Module(const std::string& where)
    : where_(where), binary_(isDirectory(where) ? binaryIn(where) : where) {
    // Checked before dlopen, which would run the binary's initialisers.
    const std::string problem = vsthost::elfProblem(binary_);
    if (!problem.empty()) throw LoadError(binary_ + ": cannot load the plug-in: " + problem);
    // dlopen looks a name without a slash up in the library search path, so "X.so" becomes
    // "./X.so" to mean the file in the current directory.
    const std::string file = binary_.find('/') == std::string::npos ? "./" + binary_ : binary_;
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call;
    // RTLD_LOCAL keeps one plug-in's symbols from resolving another's.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        throw LoadError(binary_ + ": cannot load the plug-in: " + (reason ? reason : "dlopen failed"));
    }
    const auto getFactory = symbol<vst3::GetPluginFactoryProc>(handle_, vst3::kGetPluginFactoryName);
    if (getFactory == nullptr) {
        // The destructor does not run when a constructor throws, so the handle is closed by hand.
        // close() would also call the module's exit function, though it was not entered.
        dlclose(handle_);
        throw LoadError(binary_ + ": no entry point: does not export " + vst3::kGetPluginFactoryName);
    }
    // Optional for the loader, though every Linux module should export it.
    const auto entry = symbol<vst3::ModuleEntryProc>(handle_, vst3::kModuleEntryName);
    if (entry != nullptr && !entry(handle_)) {
        dlclose(handle_);
        throw LoadError(binary_ + ": " + vst3::kModuleEntryName + " failed");
    }
    factory_ = getFactory();
    if (factory_ == nullptr) {
        // The module has been entered by now, so it has to be left through close().
        close();
        throw LoadError(binary_ + ": " + vst3::kGetPluginFactoryName + " gave no factory");
    }
    vst3::PFactoryInfo info{};
    if (factory_->vtbl->getFactoryInfo(factory_, &info) == vst3::kResultOk)
        vendor_ = bounded(info.vendor, sizeof info.vendor);
    auto* factory2 = queryObject<vst3::IPluginFactory2>(factory_);
    const int32_t count = std::min(factory_->vtbl->countClasses(factory_), kMaxClasses);
    for (int32_t i = 0; i < count; ++i) {
        vst3::PClassInfo plain{};
        // A class that gives no info is left out, so a place in classes_ need not be the factory's
        // index.
        if (factory_->vtbl->getClassInfo(factory_, i, &plain) != vst3::kResultOk) continue;
        ClassInfo c{{},
                    bounded(plain.category, sizeof plain.category),
                    bounded(plain.name, sizeof plain.name),
                    "",
                    "",
                    ""};
        std::copy(std::begin(plain.cid), std::end(plain.cid), c.id.bytes);
        vst3::PClassInfo2 more{};
        // The longer record only adds to the plain one; without it the three texts stay empty.
        if (factory2 != nullptr && factory2->vtbl->getClassInfo2(factory2, i, &more) == vst3::kResultOk) {
            c.subCategories = bounded(more.subCategories, sizeof more.subCategories);
            c.vendor = bounded(more.vendor, sizeof more.vendor);
            c.version = bounded(more.version, sizeof more.version);
        }
        classes_.push_back(c);
    }
    releaseObject(factory2);
}

void Vst3Module::setHostContext(vst3::FUnknown* context) const {
    auto* factory3 = queryObject<vst3::IPluginFactory3>(factory_);
    if (factory3 == nullptr) return;
    factory3->vtbl->setHostContext(factory3, context);
    releaseObject(factory3);
}

Vst3Module::~Vst3Module() {
    close();
}

void Vst3Module::close() {
    // The factory's code lies in the binary, so its release comes before exit and unloading.
    releaseObject(factory_);
    if (handle_ == nullptr) return;
    if (const auto exit = symbol<vst3::ModuleExitProc>(handle_, vst3::kModuleExitName)) exit();
    dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace pluginhost
