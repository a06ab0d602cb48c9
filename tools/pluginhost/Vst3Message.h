// The messages a VST 3 component and its controller send each other: the
// host makes them (IHostApplication::createInstance), the plug-in fills in an
// id and attributes and releases them when done.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "interfaces/Vst3.h"

namespace pluginhost {

// Named values of four kinds. Made with one reference, freed at the last release.
class Vst3AttributeList {
public:
    static vst3::IAttributeList* create();

private:
    using Value = std::variant<int64_t, double, std::u16string, std::vector<uint8_t>>;

    Vst3AttributeList();
    template <class T>
    static vst3::TResult put(void* self, const char* id, T value);
    template <class T>
    static const T* find(void* self, const char* id);

    static vst3::TResult query(void* self, const vst3::TUID iid, void** object);
    static uint32_t addRef(void* self);
    static uint32_t release(void* self);
    static vst3::TResult setInt(void* self, const char* id, int64_t value);
    static vst3::TResult getInt(void* self, const char* id, int64_t* value);
    static vst3::TResult setFloat(void* self, const char* id, double value);
    static vst3::TResult getFloat(void* self, const char* id, double* value);
    static vst3::TResult setString(void* self, const char* id, const vst3::TChar* text);
    static vst3::TResult getString(void* self, const char* id, vst3::TChar* text, uint32_t sizeInBytes);
    static vst3::TResult setBinary(void* self, const char* id, const void* data, uint32_t size);
    static vst3::TResult getBinary(void* self, const char* id, const void** data, uint32_t* size);

    const vst3::IAttributeListVtbl* vtbl_;  // first: the plug-in reaches the list through it
    std::atomic<uint32_t> references_{1};
    std::map<std::string, Value> values_;
};

// A message id and an attribute list. Made with one reference, freed at the last release.
class Vst3Message {
public:
    static vst3::IMessage* create();

private:
    Vst3Message();
    ~Vst3Message();

    static vst3::TResult query(void* self, const vst3::TUID iid, void** object);
    static uint32_t addRef(void* self);
    static uint32_t release(void* self);
    static const char* messageId(void* self);
    static void setMessageId(void* self, const char* id);
    static vst3::IAttributeList* attributes(void* self);

    const vst3::IMessageVtbl* vtbl_;  // first, as in Vst3AttributeList
    std::atomic<uint32_t> references_{1};
    std::string id_;
    bool hasId_ = false;
    vst3::IAttributeList* attributes_;
};

}  // namespace pluginhost
