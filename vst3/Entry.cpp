// The module's exports: GetPluginFactory, and ModuleEntry and ModuleExit,
// which Linux hosts call once after loading and once before unloading. The
// factory offers Vorn Out's processor component and its edit controller.
#include <cstring>
#include <memory>

#include "effect/Definition.h"
#include "effect/Identity.h"
#include "framework/PluginFactory.h"
#include "interfaces/Vst3Text.h"
#include "vst3/ClassIds.h"
#include "vst3/Component.h"
#include "vst3/Controller.h"

namespace {

namespace v3 = ::vst3;
using rux::vst3::Component;
using rux::vst3::Controller;

// The parameter ids hosts store, all distinct: one for each row of the table
// (the bypass switch's too), then the program's.
constexpr uint32_t storedIdAt(int i) {
    return i < vornout::kNumRows ? rux::vst3ParamIdOf(vornout::kParamTable[i].id) : rux::vst3::kProgramId;
}
constexpr bool paramIdsDistinct() {
    for (int i = 0; i <= vornout::kNumRows; ++i) {
        for (int j = 0; j < i; ++j) {
            if (storedIdAt(i) == storedIdAt(j)) return false;
        }
    }
    return true;
}
static_assert(paramIdsDistinct(), "every parameter, the bypass and the program have distinct VST 3 ids");

struct ClassEntry {
    const v3::Uid* cid;
    const char* category;
    const char* subCategories;
};
constexpr ClassEntry kClasses[] = {
    {&rux::vst3::kComponentUid, v3::kVstAudioEffectClass, rux::vst3::kSubCategories},
    {&rux::vst3::kControllerUid, v3::kVstComponentControllerClass, ""},
};
constexpr int32_t kNumClasses = 2;

template <size_t N>
void copyField(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
    field[N - 1] = '\0';
}

bool validClass(int32_t index) {
    return index >= 0 && index < kNumClasses;
}

// The factory is one static object: references change nothing.
v3::TResult factoryQueryInterface(void* self, const v3::TUID iid, void** object);
uint32_t factoryAddRef(void*) {
    return 1;
}
uint32_t factoryRelease(void*) {
    return 1;
}

v3::TResult getFactoryInfo(void*, v3::PFactoryInfo* info) {
    if (info == nullptr) return v3::kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    copyField(info->vendor, vornout::kVendor);
    info->flags = v3::PFactoryInfo::kUnicode;
    return v3::kResultOk;
}

int32_t countClasses(void*) {
    return kNumClasses;
}

// What the three records of a class share, the rest cleared. Null for an
// index beyond the classes.
template <class Info>
const ClassEntry* startInfo(int32_t index, Info* info) {
    if (info == nullptr || !validClass(index)) return nullptr;
    std::memset(info, 0, sizeof *info);
    const ClassEntry& entry = kClasses[index];
    std::memcpy(info->cid, entry.cid->bytes, sizeof info->cid);
    info->cardinality = v3::PClassInfo::kManyInstances;
    copyField(info->category, entry.category);
    return &entry;
}

v3::TResult getClassInfo(void*, int32_t index, v3::PClassInfo* info) {
    if (startInfo(index, info) == nullptr) return v3::kInvalidArgument;
    copyField(info->name, vornout::kName);
    return v3::kResultOk;
}

v3::TResult getClassInfo2(void*, int32_t index, v3::PClassInfo2* info) {
    const ClassEntry* entry = startInfo(index, info);
    if (entry == nullptr) return v3::kInvalidArgument;
    copyField(info->name, vornout::kName);
    copyField(info->subCategories, entry->subCategories);
    copyField(info->vendor, vornout::kVendor);
    copyField(info->version, vornout::kVersion);
    copyField(info->sdkVersion, rux::vst3::kSdkVersion);
    return v3::kResultOk;
}

v3::TResult getClassInfoUnicode(void*, int32_t index, v3::PClassInfoW* info) {
    const ClassEntry* entry = startInfo(index, info);
    if (entry == nullptr) return v3::kInvalidArgument;
    v3::copyUtf16(info->name, v3::kClassNameSize, vornout::kName);
    copyField(info->subCategories, entry->subCategories);
    v3::copyUtf16(info->vendor, v3::kVendorSize, vornout::kVendor);
    v3::copyUtf16(info->version, v3::kVersionSize, vornout::kVersion);
    v3::copyUtf16(info->sdkVersion, v3::kVersionSize, rux::vst3::kSdkVersion);
    return v3::kResultOk;
}

// Main thread. The new object's interface iid, holding the one reference;
// nothing is left behind when either fails.
template <class Object>
v3::TResult handOver(Object* object, const v3::TUID iid, void** out) {
    if (object == nullptr) return v3::kOutOfMemory;
    const v3::TResult result = object->queryInterface(iid, out);
    object->release();  // the creator's reference; the host holds its own now
    return result;
}

v3::TResult createInstance(void*, const v3::TUID cid, const v3::TUID iid, void** object) {
    if (object == nullptr) return v3::kInvalidArgument;
    *object = nullptr;
    if (cid == nullptr || iid == nullptr) return v3::kInvalidArgument;
    try {
        if (v3::sameUid(cid, rux::vst3::kComponentUid))
            return handOver(Component::create(rux::createPlugin()), iid, object);
        if (v3::sameUid(cid, rux::vst3::kControllerUid))
            return handOver(Controller::create(rux::createPlugin()), iid, object);
    } catch (...) {
        return v3::kOutOfMemory;
    }
    return v3::kNoInterface;
}

// Nothing of the host's context is used.
v3::TResult setHostContext(void*, v3::FUnknown*) {
    return v3::kResultOk;
}

constexpr v3::IPluginFactory3Vtbl kFactoryVtbl = {
    {{{factoryQueryInterface, factoryAddRef, factoryRelease},
      getFactoryInfo,
      countClasses,
      getClassInfo,
      createInstance},
     getClassInfo2},
    getClassInfoUnicode,
    setHostContext,
};

v3::IPluginFactory3 factory = {&kFactoryVtbl};

v3::TResult factoryQueryInterface(void*, const v3::TUID iid, void** object) {
    if (object == nullptr) return v3::kInvalidArgument;
    const bool known =
        iid != nullptr &&
        (v3::sameUid(iid, v3::FUnknown::iid) || v3::sameUid(iid, v3::IPluginFactory::iid) ||
         v3::sameUid(iid, v3::IPluginFactory2::iid) || v3::sameUid(iid, v3::IPluginFactory3::iid));
    *object = known ? &factory : nullptr;
    return known ? v3::kResultOk : v3::kNoInterface;
}

}  // namespace

// Any thread; the same factory every time.
extern "C" __attribute__((visibility("default"))) v3::IPluginFactory* GetPluginFactory() {
    return reinterpret_cast<v3::IPluginFactory*>(&factory);
}

// Once after loading and once before unloading: nothing is set up globally.
extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void*) {
    return true;
}
extern "C" __attribute__((visibility("default"))) bool ModuleExit() {
    return true;
}
