// What every object of ours that a VST 3 plug-in calls into shares: a record
// whose first member points to its vtable, and queryInterface answering for
// FUnknown and the one interface it implements.
#pragma once

#include "interfaces/Vst3.h"

namespace pluginhost {

template <class Interface>
vst3::TResult answerQuery(void* self, const vst3::TUID iid, void** object) {
    if (object == nullptr) return vst3::kInvalidArgument;
    if (iid != nullptr && (vst3::sameUid(iid, vst3::FUnknown::iid) || vst3::sameUid(iid, Interface::iid))) {
        *object = self;
        return vst3::kResultOk;
    }
    *object = nullptr;
    return vst3::kNoInterface;
}

// The reference count of an object the host owns and keeps until every
// plug-in object that could hold it is gone: counting changes nothing.
inline uint32_t hostOwnedCount(void*) {
    return 1;
}

// The FUnknown slots every vtable starts with, whatever interface it extends.
template <class Interface>
const vst3::FUnknownVtbl& unknownOf(const Interface* object) {
    return *reinterpret_cast<const vst3::FUnknownVtbl*>(object->vtbl);
}

// The plug-in object's `Target` interface, with a reference we hold; null when it has none.
template <class Target, class Interface>
Target* queryObject(Interface* object) {
    void* found = nullptr;
    if (object == nullptr ||
        unknownOf(object).queryInterface(object, Target::iid.bytes, &found) != vst3::kResultOk)
        return nullptr;
    return static_cast<Target*>(found);
}

// Gives back a reference we hold to a plug-in object.
template <class Interface>
void releaseObject(Interface*& object) {
    if (object == nullptr) return;
    unknownOf(object).release(object);
    object = nullptr;
}

}  // namespace pluginhost
