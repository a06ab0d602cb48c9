/*
 * Presents the host to a VST 3 plug-in as a table of static functions, through which it reads the
 * host's name and has message and attribute list objects made.
 */
#include "pluginhost/Vst3HostApplication.h"

#include "interfaces/Vst3Text.h"
#include "pluginhost/Vst3Message.h"
#include "pluginhost/Vst3Object.h"

namespace pluginhost {

Vst3HostApplication::Vst3HostApplication() {
    // The table is static because vtbl_ keeps its address after the constructor returns.
    static const vst3::IHostApplicationVtbl vtbl = {
        {query, hostOwnedCount, hostOwnedCount}, name, createInstance};
    vtbl_ = &vtbl;
}

vst3::TResult Vst3HostApplication::query(void* self, const vst3::TUID iid, void** object) {
    return answerQuery<vst3::IHostApplication>(self, iid, object);
}

vst3::TResult Vst3HostApplication::name(void*, vst3::String128 name) {
    if (name == nullptr) return vst3::kInvalidArgument;
    vst3::copyUtf16(name, vst3::kString128Size, "vornhost");
    return vst3::kResultOk;
}

// Plug-ins ask for a message or an attribute list by giving its interface id
// as both the class and the interface.
vst3::TResult Vst3HostApplication::createInstance(void*, vst3::TUID cid, vst3::TUID iid, void** object) {
    // Once `object` is known to be usable it is cleared, so each later failure leaves the plug-in
    // a null pointer.
    if (object == nullptr) return vst3::kInvalidArgument;
    *object = nullptr;
    if (cid == nullptr || iid == nullptr) return vst3::kInvalidArgument;
    // Both ids must name the same interface; a message class asked for as an attribute list
    // matches neither branch and ends in kNoInterface.
    if (vst3::sameUid(cid, vst3::IMessage::iid) && vst3::sameUid(iid, vst3::IMessage::iid))
        *object = Vst3Message::create();
    else if (vst3::sameUid(cid, vst3::IAttributeList::iid) && vst3::sameUid(iid, vst3::IAttributeList::iid))
        *object = Vst3AttributeList::create();
    return *object != nullptr ? vst3::kResultOk : vst3::kNoInterface;
}

}  // namespace pluginhost
