// What the component and the controller share as VST 3 objects: made by the
// factory around a plug-in instance and its parameter ids with one reference,
// destroyed at the last release, and handing out the face an Owner keeps for
// each interface it offers.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "framework/Plugin.h"
#include "interfaces/Vst3.h"
#include "vst3/Face.h"
#include "vst3/ParamIds.h"

namespace rux::vst3 {

// Owner declares Object<Owner> its friend, and has a default constructor,
// `bool setUp()` (creation, after the plug-in and its ids are in place: false
// to refuse the plug-in) and `void* faceFor(const uint8_t* iid)` (null for an
// interface it does not offer).
template <class Owner>
class Object {
public:
    // Main thread (the factory). Null when the plug-in has no bypass switch,
    // two parameters share an id, the Owner refuses it, or memory runs out.
    static Owner* create(std::unique_ptr<rux::Plugin> plugin) {
        if (plugin == nullptr) return nullptr;
        auto* owner = new (std::nothrow) Owner;
        if (owner == nullptr) return nullptr;
        owner->plugin_ = std::move(plugin);
        try {
            if (owner->ids_.assign(*owner->plugin_) && owner->setUp()) return owner;
        } catch (...) {
        }
        delete owner;
        return nullptr;
    }

    // The interface asked for, with a reference for the caller; kNoInterface
    // for any other.
    ::vst3::TResult queryInterface(const uint8_t* iid, void** object) {
        void* face = static_cast<Owner*>(this)->faceFor(iid);
        *object = face;
        if (face == nullptr) return ::vst3::kNoInterface;
        addRef();
        return ::vst3::kResultOk;
    }
    uint32_t addRef() { return references_.add(); }
    uint32_t release() {
        const uint32_t left = references_.drop();
        if (left == 0) delete static_cast<Owner*>(this);
        return left;
    }

    std::unique_ptr<rux::Plugin> plugin_;
    ParamIds ids_;

protected:
    Object() = default;
    ~Object() = default;

private:
    References references_;
};

}  // namespace rux::vst3
