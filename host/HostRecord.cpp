// The host record and its three direct routines: parameter moves, parameter
// reads and audio. Each finds the plug-in through AEffect.object.
#include "host/HostRecord.h"

#include <cstdlib>

#include "host/BlockCycle.h"
#include "host/Dispatcher.h"

namespace rux::vst2 {

namespace {

Plugin* pluginOf(AEffect* effect) {
    return effect != nullptr ? static_cast<Plugin*>(effect->object) : nullptr;
}

// Any host thread. Nothing is reported back to the host.
void setParameter(AEffect* effect, int32_t index, float value) {
    Plugin* plugin = pluginOf(effect);
    if (plugin == nullptr) return;
    try {
        plugin->setParameterNormalized(index, value);
    } catch (...) {
        // An effect's change handler that throws loses that notification only.
    }
}

// Any host thread.
float getParameter(AEffect* effect, int32_t index) {
    const Plugin* plugin = pluginOf(effect);
    return plugin != nullptr ? plugin->getParameterNormalized(index) : 0.0f;
}

// Audio thread. An empty block is no block: nothing is prepared, reset,
// cleared or consumed.
void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t numFrames) {
    if (numFrames < 1) return;
    Plugin* plugin = pluginOf(effect);
    if (plugin == nullptr) return;
    try {
        processBlock(hostRecordOf(effect), *plugin, inputs, outputs, numFrames);
    } catch (...) {
        // The host's audio thread must go on; the next block tries again.
    }
}

}  // namespace

AEffect* createHostRecord(std::unique_ptr<Plugin> plugin, audioMasterCallback hostCallback) {
    // calloc and free, so the record is plain zero-filled memory whatever the host
    // does with its reserved fields.
    auto* record = static_cast<HostRecord*>(std::calloc(1, sizeof(HostRecord)));
    if (record == nullptr) return nullptr;
    record->hostCallback = hostCallback;
    AEffect* effect = &record->effect;
    effect->magic = kEffectMagic;
    effect->dispatcher = dispatchRequest;
    effect->setParameter = setParameter;
    effect->getParameter = getParameter;
    effect->numPrograms = plugin->programs.empty() ? 1 : plugin->numPrograms();
    effect->numParams = plugin->numParams();
    effect->numInputs = plugin->numInputs;
    effect->numOutputs = plugin->numOutputs;
    effect->flags = effFlagsCanReplacing | effFlagsProgramChunks | (plugin->isSynth ? effFlagsIsSynth : 0);
    effect->initialDelay = plugin->initialDelay;
    effect->ioRatio = 1.0f;
    effect->uniqueID = plugin->uniqueId;
    effect->version = plugin->version;
    effect->processReplacing = processReplacing;
    effect->object = plugin.release();
    return effect;
}

void destroyHostRecord(AEffect* effect) {
    delete pluginOf(effect);
    std::free(effect);  // the address calloc gave: the record starts with it
}

}  // namespace rux::vst2
