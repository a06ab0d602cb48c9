// How the binding's objects wear VST 3 interfaces: a host holds a pointer to
// an interface record (its first word the vtable), and each vtable function
// gets that pointer back as `self`. An object keeps one Face per interface
// it offers, each pointing back to the object.
#pragma once

#include <atomic>
#include <cstdint>

#include "interfaces/Vst3.h"

namespace rux::vst3 {

template <class Interface, class Owner>
struct Face {
    Interface iface;  // first: the host's pointer is this record's
    Owner* owner;
};

// The object behind a pointer the host passes back to one of its interfaces.
template <class Interface, class Owner>
Owner* ownerOf(void* self) {
    return self != nullptr ? static_cast<Face<Interface, Owner>*>(self)->owner : nullptr;
}

// A reference count as VST 3 objects keep it: the creator holds the first.
class References {
public:
    uint32_t add() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The count left; the object is destroyed by the caller at 0.
    uint32_t drop() { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<uint32_t> count_{1};
};

// queryInterface's answer: the face found (null for none) with a reference
// for the caller, or kNoInterface.
template <class Owner>
::vst3::TResult handOut(Owner& owner, void* face, void** object) {
    *object = face;
    if (face == nullptr) return ::vst3::kNoInterface;
    owner.addRef();
    return ::vst3::kResultOk;
}

// release: the owner is destroyed with its last reference.
template <class Owner>
uint32_t dropReference(Owner* owner, References& references) {
    const uint32_t left = references.drop();
    if (left == 0) delete owner;
    return left;
}

// FUnknown's three, the same on every face of an Owner, which answers
// queryInterface(iid, object), addRef() and release().
template <class Interface, class Owner>
::vst3::TResult queryFace(void* face, const ::vst3::TUID iid, void** object) {
    Owner* owner = ownerOf<Interface, Owner>(face);
    if (owner == nullptr || object == nullptr) return ::vst3::kInvalidArgument;
    return owner->queryInterface(iid, object);
}
template <class Interface, class Owner>
uint32_t addRefFace(void* face) {
    Owner* owner = ownerOf<Interface, Owner>(face);
    return owner != nullptr ? owner->addRef() : 0;
}
template <class Interface, class Owner>
uint32_t releaseFace(void* face) {
    Owner* owner = ownerOf<Interface, Owner>(face);
    return owner != nullptr ? owner->release() : 0;
}
template <class Interface, class Owner>
constexpr ::vst3::FUnknownVtbl unknownOf() {
    return {queryFace<Interface, Owner>, addRefFace<Interface, Owner>, releaseFace<Interface, Owner>};
}

// IPluginBase for objects that creation set up completely.
inline ::vst3::TResult initializeNothing(void*, ::vst3::FUnknown*) {
    return ::vst3::kResultOk;
}
inline ::vst3::TResult terminateNothing(void*) {
    return ::vst3::kResultOk;
}

// True when iid names this interface.
template <class Interface>
bool asks(const uint8_t* iid) {
    return iid != nullptr && ::vst3::sameUid(iid, Interface::iid);
}

}  // namespace rux::vst3
