/*
 * Expands the shared lists into tables of the sizes, offsets, ids and constants of the project's
 * own VST 3 declarations, labelled with the same names as the reference tables so that entries can
 * be matched.
 */
#include "Vst3LayoutFields.h"
#include "interfaces/Vst3.h"

namespace vst3test {

Declarations ourDeclarations() {
#define OUR_SIZE(ours, reference) {#ours, "", sizeof(vst3::ours)},
#define OUR_OFFSET(ours, field, reference, referenceField) {#ours, #field, offsetof(vst3::ours, field)},
#define OUR_ID(ours, reference) {#ours, idBytes(vst3::ours::iid.bytes)},
#define OUR_CONSTANT(ours, reference) {#ours, static_cast<int64_t>(vst3::ours)},
    return {{VST3_LAYOUT_RECORDS(OUR_SIZE, OUR_OFFSET)},
            {VST3_LAYOUT_VTABLES(OUR_SIZE, OUR_OFFSET)},
            {VST3_INTERFACE_IDS(OUR_ID)},
            {VST3_CONSTANTS(OUR_CONSTANT)}};
}

}  // namespace vst3test
