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

// True when iid names one of these interfaces.
template <class... Interfaces>
bool asks(const uint8_t* iid) {
    return iid != nullptr && (::vst3::sameUid(iid, Interfaces::iid) || ...);
}

}  // namespace rux::vst3
