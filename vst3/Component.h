// The processor side of the VST 3 edition: one stereo bus in and out, the
// plug-in's block cycle with the bypass crossfade around it, parameter
// changes applied at the frames the host stamps them with, and the state.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/Bypass.h"
#include "interfaces/Vst3.h"
#include "vst3/Face.h"
#include "vst3/Object.h"

namespace rux::vst3 {

class Component : public Object<Component> {
public:
    // The rest is the vtables' (Component.cpp).
    Face<::vst3::IComponent, Component> component_{{nullptr}, this};
    Face<::vst3::IAudioProcessor, Component> processor_{{nullptr}, this};
    Face<::vst3::IProcessContextRequirements, Component> requirements_{{nullptr}, this};
    rux::Bypass bypass_;
    // The bypass as last set: by a parameter change (audio thread) or a
    // state (main thread). getState saves it.
    std::atomic<bool> bypassed_{false};
    // Set with a state: the next block starts at its bypass, without a fade.
    std::atomic<bool> bypassRestored_{false};
    bool active_ = false;
    bool starting_ = false;  // no block since switched on

private:
    friend class Object<Component>;
    Component() = default;
    // False for a plug-in that is not stereo in and out.
    bool setUp();
    void* faceFor(const uint8_t* iid);
};

}  // namespace rux::vst3
