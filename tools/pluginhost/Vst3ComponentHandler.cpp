/*
 * Gives a plug-in a table of static functions that recover the handler from `self` and forward
 * edits and restart flags to the two callbacks, on the calling thread and before returning.
 */
#include "pluginhost/Vst3ComponentHandler.h"

#include <utility>

#include "pluginhost/Vst3Object.h"

namespace pluginhost {

Vst3ComponentHandler::Vst3ComponentHandler(Edit edit, Restart restart)
    : edit_(std::move(edit)), restart_(std::move(restart)) {
    // One table serves every handler and lasts until the program ends; its entries are matched by
    // position, so their order must follow the interface.
    static const vst3::IComponentHandlerVtbl vtbl = {
        {query, hostOwnedCount, hostOwnedCount}, beginEdit, performEdit, endEdit, restartComponent};
    vtbl_ = &vtbl;
}

vst3::TResult Vst3ComponentHandler::query(void* self, const vst3::TUID iid, void** object) {
    return answerQuery<vst3::IComponentHandler>(self, iid, object);
}

// Accepted without effect: values travel through performEdit alone.
vst3::TResult Vst3ComponentHandler::beginEdit(void*, vst3::ParamID) {
    return vst3::kResultOk;
}

vst3::TResult Vst3ComponentHandler::performEdit(void* self, vst3::ParamID id, vst3::ParamValue value) {
    static_cast<Vst3ComponentHandler*>(self)->edit_(id, value);
    return vst3::kResultOk;
}

vst3::TResult Vst3ComponentHandler::endEdit(void*, vst3::ParamID) {
    return vst3::kResultOk;
}

vst3::TResult Vst3ComponentHandler::restartComponent(void* self, int32_t flags) {
    static_cast<Vst3ComponentHandler*>(self)->restart_(flags);
    return vst3::kResultOk;
}

}  // namespace pluginhost
