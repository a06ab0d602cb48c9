// One block's parameter changes as a VST 3 processor takes them (or gives
// its own back): a queue per parameter, each a list of values by the frame
// they take effect at.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "interfaces/Vst3.h"

namespace pluginhost {

class Vst3ParameterChanges {
public:
    Vst3ParameterChanges();
    Vst3ParameterChanges(const Vst3ParameterChanges&) = delete;
    Vst3ParameterChanges& operator=(const Vst3ParameterChanges&) = delete;

    vst3::IParameterChanges* changes() { return reinterpret_cast<vst3::IParameterChanges*>(this); }
    // `value` from the block's first frame, replacing what the parameter had waiting.
    void set(vst3::ParamID id, vst3::ParamValue value);
    // `value` from frame `offset` on, after the parameter's points before it.
    void add(vst3::ParamID id, int32_t offset, vst3::ParamValue value);
    // The parameter's points, (frame, value) in order; none when it has no queue.
    std::vector<std::pair<int32_t, vst3::ParamValue>> points(vst3::ParamID id) const;
    // Empties the list; its queues are kept for the next block's changes.
    void clear();
    // Room for changes to this many parameters at this many frames each, so
    // that a block's changes up to that allocate nothing.
    void reserve(size_t parameters, size_t pointsEach);

private:
    struct Queue {
        const vst3::IParamValueQueueVtbl* vtbl;  // first: the plug-in reaches the queue through it
        vst3::ParamID id;
        std::vector<std::pair<int32_t, vst3::ParamValue>> points;  // by sample offset, ascending
    };

    Queue& queueFor(vst3::ParamID id, int32_t* index);

    static vst3::TResult query(void* self, const vst3::TUID iid, void** object);
    static int32_t parameterCount(void* self);
    static vst3::IParamValueQueue* parameterData(void* self, int32_t index);
    static vst3::IParamValueQueue* addParameterData(void* self, const vst3::ParamID* id, int32_t* index);

    static vst3::TResult queueQuery(void* self, const vst3::TUID iid, void** object);
    static vst3::ParamID queueId(void* self);
    static int32_t pointCount(void* self);
    static vst3::TResult point(void* self, int32_t index, int32_t* sampleOffset, vst3::ParamValue* value);
    static vst3::TResult addPoint(void* self, int32_t sampleOffset, vst3::ParamValue value, int32_t* index);

    const vst3::IParameterChangesVtbl* vtbl_;     // first, as in Queue
    std::vector<std::unique_ptr<Queue>> queues_;  // the first used_ are the block's
    size_t used_ = 0;
};

}  // namespace pluginhost
