// The layout of the C-ABI VST 3 headers Debian's dpf-source carries
// ("travesty"), compiled for the target; included here only, never by the
// plug-in or the host.
#include "Vst3LayoutFields.h"

#if defined(VORNOUT_VST3_REFERENCE)
#include "travesty/audio_processor.h"
#include "travesty/base.h"
#include "travesty/bstream.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/events.h"
#include "travesty/factory.h"
#include "travesty/host.h"
#include "travesty/message.h"
#include "travesty/unit.h"
#endif

namespace vst3test {

#if defined(VORNOUT_VST3_REFERENCE)
namespace {

// In C++ the reference declares each vtable without the slots of the
// interfaces it extends; these are the bytes those take before it.
template <class Vtable>
constexpr size_t inheritedBytes = sizeof(v3_funknown);
template <>
constexpr size_t inheritedBytes<v3_funknown> = 0;
template <>
constexpr size_t inheritedBytes<v3_component> = sizeof(v3_funknown) + sizeof(v3_plugin_base);
template <>
constexpr size_t inheritedBytes<v3_edit_controller> = sizeof(v3_funknown) + sizeof(v3_plugin_base);
template <>
constexpr size_t inheritedBytes<v3_plugin_factory_2> = sizeof(v3_funknown) + sizeof(v3_plugin_factory);
template <>
constexpr size_t inheritedBytes<v3_plugin_factory_3> = sizeof(v3_funknown) + sizeof(v3_plugin_factory) +
                                                       sizeof(v3_plugin_factory_2);

}  // namespace
#endif

Declarations referenceDeclarations() {
#if defined(VORNOUT_VST3_REFERENCE)
#define REFERENCE_SIZE(ours, reference) {#ours, "", sizeof(reference)},
#define REFERENCE_OFFSET(ours, field, reference, referenceField) \
    {#ours, #field, offsetof(reference, referenceField)},
#define REFERENCE_VTABLE_SIZE(ours, reference) {#ours, "", inheritedBytes<reference> + sizeof(reference)},
#define REFERENCE_SLOT(ours, method, reference, referenceMethod) \
    {#ours, #method, inheritedBytes<reference> + offsetof(reference, referenceMethod)},
#define REFERENCE_ID(ours, reference) {#ours, idBytes(reference)},
#define REFERENCE_CONSTANT(ours, reference) {#ours, static_cast<int64_t>(reference)},
    return {{VST3_LAYOUT_RECORDS(REFERENCE_SIZE, REFERENCE_OFFSET)},
            {VST3_LAYOUT_VTABLES(REFERENCE_VTABLE_SIZE, REFERENCE_SLOT)},
            {VST3_INTERFACE_IDS(REFERENCE_ID)},
            {VST3_CONSTANTS(REFERENCE_CONSTANT)}};
#else
    return {};
#endif
}

}  // namespace vst3test
