/*
 * Reference-counted objects that a plug-in reaches through C-style vtables: a list of typed values
 * under string ids, and a message that owns one such list. Each create() returns an object with
 * one reference, and the last release deletes it. The vtable functions get the object as a bare
 * `self` and cast it back. Setters go through put() and getters through find(), so ids and value
 * kinds are handled in one place. Getters for binary data and the message id lend pointers into
 * the object's own storage.
 */
#include "pluginhost/Vst3Message.h"

#include <algorithm>

#include "pluginhost/Vst3Object.h"

namespace pluginhost {

namespace {

// Attribute data larger than this is taken as a runaway writer.
constexpr uint32_t kMaxAttributeBytes = uint32_t{64} << 20;

// Works because create() hands out the list's own address, merely cast to the interface type.
Vst3AttributeList& listOf(void* self) {
    return *static_cast<Vst3AttributeList*>(self);
}

}  // namespace

Vst3AttributeList::Vst3AttributeList() {
    // The plug-in calls by slot, so the order here must be the interface's own, FUnknown's three
    // functions first. One table serves all lists.
    static const vst3::IAttributeListVtbl vtbl = {{query, addRef, release},
                                                  setInt,
                                                  getInt,
                                                  setFloat,
                                                  getFloat,
                                                  setString,
                                                  getString,
                                                  setBinary,
                                                  getBinary};
    vtbl_ = &vtbl;
}

vst3::IAttributeList* Vst3AttributeList::create() {
    return reinterpret_cast<vst3::IAttributeList*>(new Vst3AttributeList);
}

vst3::TResult Vst3AttributeList::query(void* self, const vst3::TUID iid, void** object) {
    const vst3::TResult result = answerQuery<vst3::IAttributeList>(self, iid, object);
    // The pointer just handed out counts as a reference, which its receiver must release.
    if (result == vst3::kResultOk) addRef(self);
    return result;
}

uint32_t Vst3AttributeList::addRef(void* self) {
    return ++listOf(self).references_;
}

uint32_t Vst3AttributeList::release(void* self) {
    // The count is atomic and its new value is kept in a local: just one caller sees 0, and the
    // return value is still there after the delete.
    const uint32_t left = --listOf(self).references_;
    if (left == 0) delete &listOf(self);
    return left;
}

// T picks the kind that is stored. An earlier value under the same id is replaced, whatever its
// kind was.
template <class T>
vst3::TResult Vst3AttributeList::put(void* self, const char* id, T value) {
    if (id == nullptr) return vst3::kInvalidArgument;
    listOf(self).values_[id] = std::move(value);
    return vst3::kResultOk;
}

template <class T>
const T* Vst3AttributeList::find(void* self, const char* id) {
    if (id == nullptr) return nullptr;
    const auto& values = listOf(self).values_;
    const auto found = values.find(id);
    // get_if gives null for a value of another kind, so an id set with setInt and read with
    // getFloat counts as not found. The pointer is good until the id is set again or the list is
    // freed.
    return found != values.end() ? std::get_if<T>(&found->second) : nullptr;
}

vst3::TResult Vst3AttributeList::setInt(void* self, const char* id, int64_t value) {
    return put(self, id, value);
}

vst3::TResult Vst3AttributeList::getInt(void* self, const char* id, int64_t* value) {
    const int64_t* found = find<int64_t>(self, id);
    if (found == nullptr || value == nullptr) return vst3::kResultFalse;
    *value = *found;
    return vst3::kResultOk;
}

vst3::TResult Vst3AttributeList::setFloat(void* self, const char* id, double value) {
    return put(self, id, value);
}

vst3::TResult Vst3AttributeList::getFloat(void* self, const char* id, double* value) {
    const double* found = find<double>(self, id);
    if (found == nullptr || value == nullptr) return vst3::kResultFalse;
    *value = *found;
    return vst3::kResultOk;
}

vst3::TResult Vst3AttributeList::setString(void* self, const char* id, const vst3::TChar* text) {
    if (text == nullptr) return vst3::kInvalidArgument;
    return put(self, id, std::u16string(text));
}

vst3::TResult Vst3AttributeList::getString(void* self, const char* id, vst3::TChar* text,
                                           uint32_t sizeInBytes) {
    const std::u16string* found = find<std::u16string>(self, id);
    // The size is in bytes, the copy in 16-bit units, one of them kept for the terminator. With 7
    // bytes the capacity is 3, so "Gain" comes back as "Ga" and still gives kResultOk.
    const size_t capacity = sizeInBytes / sizeof(vst3::TChar);
    if (found == nullptr || text == nullptr || capacity == 0) return vst3::kResultFalse;
    const size_t n = std::min(found->size(), capacity - 1);
    std::copy(found->begin(), found->begin() + static_cast<std::ptrdiff_t>(n), text);
    text[n] = 0;
    return vst3::kResultOk;
}

vst3::TResult Vst3AttributeList::setBinary(void* self, const char* id, const void* data, uint32_t size) {
    // Null data with size 0 is accepted and stores an empty value.
    if ((data == nullptr && size > 0) || size > kMaxAttributeBytes) return vst3::kInvalidArgument;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return put(self, id, std::vector<uint8_t>(bytes, bytes + size));
}

vst3::TResult Vst3AttributeList::getBinary(void* self, const char* id, const void** data, uint32_t* size) {
    const std::vector<uint8_t>* found = find<std::vector<uint8_t>>(self, id);
    // Lends the list's own bytes without a copy, so the caller must be done with them before the
    // id is set again or the list goes.
    if (found == nullptr || data == nullptr || size == nullptr) return vst3::kResultFalse;
    *data = found->data();
    *size = static_cast<uint32_t>(found->size());
    return vst3::kResultOk;
}

Vst3Message::Vst3Message() : attributes_(Vst3AttributeList::create()) {
    static const vst3::IMessageVtbl vtbl = {{query, addRef, release}, messageId, setMessageId, attributes};
    vtbl_ = &vtbl;
}

// Gives back the reference create() made. A plug-in that added one of its own keeps the list alive
// beyond the message.
Vst3Message::~Vst3Message() {
    releaseObject(attributes_);
}

vst3::IMessage* Vst3Message::create() {
    return reinterpret_cast<vst3::IMessage*>(new Vst3Message);
}

vst3::TResult Vst3Message::query(void* self, const vst3::TUID iid, void** object) {
    const vst3::TResult result = answerQuery<vst3::IMessage>(self, iid, object);
    if (result == vst3::kResultOk) addRef(self);
    return result;
}

uint32_t Vst3Message::addRef(void* self) {
    return ++static_cast<Vst3Message*>(self)->references_;
}

uint32_t Vst3Message::release(void* self) {
    auto* message = static_cast<Vst3Message*>(self);
    const uint32_t left = --message->references_;
    if (left == 0) delete message;
    return left;
}

const char* Vst3Message::messageId(void* self) {
    const auto* message = static_cast<Vst3Message*>(self);
    // Points into id_, so it holds until the next setMessageId or the message's end.
    return message->hasId_ ? message->id_.c_str() : nullptr;
}

void Vst3Message::setMessageId(void* self, const char* id) {
    auto* message = static_cast<Vst3Message*>(self);
    // hasId_ keeps a null id apart from an empty one, which id_ alone could not.
    message->hasId_ = id != nullptr;
    message->id_ = id != nullptr ? id : "";
}

// As the interface has it, without a reference for the caller.
vst3::IAttributeList* Vst3Message::attributes(void* self) {
    return static_cast<Vst3Message*>(self)->attributes_;
}

}  // namespace pluginhost
