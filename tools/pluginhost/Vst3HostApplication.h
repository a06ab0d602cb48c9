// The context a VST 3 plug-in is initialised with: the host's name, and the
// messages and attribute lists the plug-in asks the host to make.
#pragma once

#include "interfaces/Vst3.h"

namespace pluginhost {

class Vst3HostApplication {
public:
    Vst3HostApplication();
    Vst3HostApplication(const Vst3HostApplication&) = delete;
    Vst3HostApplication& operator=(const Vst3HostApplication&) = delete;

    vst3::FUnknown* context() { return reinterpret_cast<vst3::FUnknown*>(this); }

private:
    static vst3::TResult query(void* self, const vst3::TUID iid, void** object);
    static vst3::TResult name(void* self, vst3::String128 name);
    static vst3::TResult createInstance(void* self, vst3::TUID cid, vst3::TUID iid, void** object);

    const vst3::IHostApplicationVtbl* vtbl_;  // first: the plug-in reaches the host through it
};

}  // namespace pluginhost
