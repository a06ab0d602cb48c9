// The host's side of a VST 3 edit controller: the controller reports here
// the edits it makes itself, and that it changed values (a program change
// parameter loading a program, say), for the host to pass on to the processor.
#pragma once

#include <functional>

#include "interfaces/Vst3.h"

namespace pluginhost {

class Vst3ComponentHandler {
public:
    using Edit = std::function<void(vst3::ParamID, vst3::ParamValue)>;
    using Restart = std::function<void(int32_t flags)>;  // vst3::kParamValuesChanged, ...

    Vst3ComponentHandler(Edit edit, Restart restart);
    Vst3ComponentHandler(const Vst3ComponentHandler&) = delete;
    Vst3ComponentHandler& operator=(const Vst3ComponentHandler&) = delete;

    vst3::IComponentHandler* handler() { return reinterpret_cast<vst3::IComponentHandler*>(this); }

private:
    static vst3::TResult query(void* self, const vst3::TUID iid, void** object);
    static vst3::TResult beginEdit(void* self, vst3::ParamID id);
    static vst3::TResult performEdit(void* self, vst3::ParamID id, vst3::ParamValue value);
    static vst3::TResult endEdit(void* self, vst3::ParamID id);
    static vst3::TResult restartComponent(void* self, int32_t flags);

    const vst3::IComponentHandlerVtbl* vtbl_;  // first: the plug-in reaches the handler through it
    Edit edit_;
    Restart restart_;
};

}  // namespace pluginhost
