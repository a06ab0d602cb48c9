// A VST 2 plug-in that only copies its two inputs to its two outputs: the
// floor under any plug-in's cost, loaded and called like the real ones, for
// scale in the benchmark and as the baseline of the peer table.
#include <cstdlib>
#include <cstring>

#include "interfaces/Vst2.h"

namespace {

VstIntPtr dispatch(AEffect* effect, int32_t opcode, int32_t, VstIntPtr, void*, float) {
    if (opcode == effClose) std::free(effect);
    return 0;
}

void setParameter(AEffect*, int32_t, float) {}

float getParameter(AEffect*, int32_t) {
    return 0.0f;
}

void processReplacing(AEffect*, float** inputs, float** outputs, int32_t frames) {
    for (int c = 0; c < 2; ++c) {
        if (outputs[c] != inputs[c])
            std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
    auto* effect = static_cast<AEffect*>(std::calloc(1, sizeof(AEffect)));
    if (effect == nullptr) return nullptr;
    effect->magic = kEffectMagic;
    effect->dispatcher = dispatch;
    effect->setParameter = setParameter;
    effect->getParameter = getParameter;
    effect->numInputs = 2;
    effect->numOutputs = 2;
    effect->flags = effFlagsCanReplacing;
    effect->uniqueID = 0x50617373;  // 'Pass'
    effect->version = 1;
    effect->processReplacing = processReplacing;
    return effect;
}
