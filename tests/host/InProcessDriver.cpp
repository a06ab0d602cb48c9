// The binding's cases with the binding and the effect linked into this binary.
#include "BindingHarness.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback hostCallback);

namespace bindingtest {
namespace {

Entry linkedEntry() {
    return &VSTPluginMain;
}

const Driver kInProcess{"InProcess", &linkedEntry};

}  // namespace

INSTANTIATE_BINDING_SUITES(kInProcess);

}  // namespace bindingtest
