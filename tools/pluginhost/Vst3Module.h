// A VST 3 module: the binary of a .vst3 bundle built for this machine
// (Contents/<arch>-linux/<bundle name>.so), loaded, entered (ModuleEntry) and
// asked for its class factory; left again (ModuleExit) before it is unloaded.
#pragma once

#include <string>
#include <vector>

#include "interfaces/Vst3.h"

namespace pluginhost {

class Vst3Module {
public:
    // One class the factory offers.
    struct ClassInfo {
        vst3::Uid id;
        std::string category;  // "Audio Module Class", "Component Controller Class", ...
        std::string name;
        std::string subCategories, vendor, version;  // "" unless the factory gives PClassInfo2
    };

    // `where` is a bundle directory or the binary inside one. Throws LoadError
    // when the bundle has no binary for this machine, the binary does not
    // load, or it gives no factory.
    explicit Vst3Module(const std::string& where);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // The binary that was loaded, and the bundle's path as given for messages.
    const std::string& binary() const { return binary_; }
    const std::string& where() const { return where_; }
    // The factory's vendor ("" when it gives none) and classes.
    const std::string& vendor() const { return vendor_; }
    const std::vector<ClassInfo>& classes() const { return classes_; }

    // Hands the host's context to a factory that takes one (IPluginFactory3).
    void setHostContext(vst3::FUnknown* context) const;

    // An instance of the class, through its `Interface`, with a reference for
    // the caller; null when the factory refuses.
    template <class Interface>
    Interface* create(const vst3::Uid& classId) const {
        void* object = nullptr;
        if (factory_->vtbl->createInstance(factory_, classId.bytes, Interface::iid.bytes, &object) !=
            vst3::kResultOk)
            return nullptr;
        return static_cast<Interface*>(object);
    }

    // The binary a bundle holds for this machine, e.g.
    // "X.vst3/Contents/x86_64-linux/X.so". Throws LoadError when it has none.
    static std::string binaryIn(const std::string& bundle);
    // True for a path a VST 3 module is found at: a .vst3 directory or the
    // binary in its Contents/<arch>-linux/.
    static bool isVst3(const std::string& where);

private:
    void close();

    std::string where_, binary_;
    void* handle_ = nullptr;
    vst3::IPluginFactory* factory_ = nullptr;
    std::string vendor_;
    std::vector<ClassInfo> classes_;
};

}  // namespace pluginhost
