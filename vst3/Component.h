// The processor side of the VST 3 edition: one stereo bus in and out, the
// plug-in's block cycle with the bypass crossfade around it, parameter
// changes applied at the frames the host stamps them with, and the state.
// Created by the factory with one reference, destroyed at its last release.
#pragma once

#include <memory>

#include "framework/Bypass.h"
#include "framework/Plugin.h"
#include "interfaces/Vst3.h"
#include "vst3/Face.h"
#include "vst3/ParamIds.h"

namespace rux::vst3 {

class Component {
public:
    // Main thread (the factory). Null when the plug-in is not stereo in and
    // out, two parameters share an id, or memory runs out.
    static Component* create(std::unique_ptr<rux::Plugin> plugin);

    // The interface asked for, with a reference for the caller; kNoInterface
    // for any other.
    ::vst3::TResult queryInterface(const uint8_t* iid, void** object);
    uint32_t addRef() { return references_.add(); }
    uint32_t release();

    // The rest is the vtables' (Component.cpp).
    Face<::vst3::IComponent, Component> component_{{nullptr}, this};
    Face<::vst3::IAudioProcessor, Component> processor_{{nullptr}, this};
    Face<::vst3::IProcessContextRequirements, Component> requirements_{{nullptr}, this};
    References references_;
    std::unique_ptr<rux::Plugin> plugin_;
    ParamIds ids_;
    rux::Bypass bypass_;
    bool bypassed_ = false;  // the bypass parameter as last set
    bool active_ = false;
    bool starting_ = false;  // no block since switched on

private:
    Component() = default;
};

}  // namespace rux::vst3
