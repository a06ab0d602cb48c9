// How the binding's objects wear VST 3 interfaces: a host holds a pointer to
// an interface record (its first word the vtable), and each vtable function
// gets that pointer back as `self`. An object keeps one Face per interface
// it offers, each pointing back to the object.
#pragma once

#include <atomic>
#include <cstdint>

#include "interfaces/Vst3.h"

namespace vornout::vst3 {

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

// True when iid names this interface.
template <class Interface>
bool asks(const uint8_t* iid) {
    return iid != nullptr && ::vst3::sameUid(iid, Interface::iid);
}

}  // namespace vornout::vst3
