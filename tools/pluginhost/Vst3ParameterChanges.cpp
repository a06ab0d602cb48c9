/*
 * Carries parameter changes between host and plug-in for one block, with queues that are used
 * again for the next. The host fills it with set() or add(), the plug-in reads or adds through the
 * vtable functions, and clear() makes it ready for another round. Both sides get their queue from
 * queueFor(), so a parameter has one queue at most. The first used_ entries of queues_ are in use;
 * those behind them are empty spares. The host owns it all, so the plug-in's reference counting
 * has no effect.
 */
#include "pluginhost/Vst3ParameterChanges.h"

#include <algorithm>

#include "pluginhost/Vst3Object.h"

namespace pluginhost {

namespace {

// Far more points than a block can have; beyond this the plug-in is taken as runaway.
constexpr size_t kMaxPoints = 1 << 16;

}  // namespace

Vst3ParameterChanges::Vst3ParameterChanges() {
    static const vst3::IParameterChangesVtbl vtbl = {
        {query, hostOwnedCount, hostOwnedCount}, parameterCount, parameterData, addParameterData};
    vtbl_ = &vtbl;
}

void Vst3ParameterChanges::set(vst3::ParamID id, vst3::ParamValue value) {
    // Points at later frames go too, leaving one point at frame 0.
    queueFor(id, nullptr).points.assign(1, {0, value});
}

// Appends without sorting, so offsets must come in ascending order; addPoint's binary search
// relies on it.
void Vst3ParameterChanges::add(vst3::ParamID id, int32_t offset, vst3::ParamValue value) {
    queueFor(id, nullptr).points.emplace_back(offset, value);
}

std::vector<std::pair<int32_t, vst3::ParamValue>> Vst3ParameterChanges::points(vst3::ParamID id) const {
    for (size_t i = 0; i < used_; ++i) {
        if (queues_[i]->id == id) return queues_[i]->points;
    }
    return {};
}

void Vst3ParameterChanges::clear() {
    // Clearing a vector keeps its capacity, so the room made by reserve() lasts from block to
    // block.
    for (size_t i = 0; i < used_; ++i) queues_[i]->points.clear();
    used_ = 0;
}

void Vst3ParameterChanges::reserve(size_t parameters, size_t pointsEach) {
    static const vst3::IParamValueQueueVtbl vtbl = {
        {queueQuery, hostOwnedCount, hostOwnedCount}, queueId, pointCount, point, addPoint};
    while (queues_.size() < parameters) queues_.push_back(std::make_unique<Queue>(Queue{&vtbl, 0, {}}));
    // Also reaches queues made earlier. It does not shrink them, so queueFor's call with 0 leaves
    // their room as it was.
    for (auto& queue : queues_) queue->points.reserve(pointsEach);
}

// Finds the parameter's queue or takes the next spare one. The plug-in may hold on to a queue
// while others are added: each is allocated on its own, so growing queues_ does not move it.
Vst3ParameterChanges::Queue& Vst3ParameterChanges::queueFor(vst3::ParamID id, int32_t* index) {
    const auto used = queues_.begin() + static_cast<std::ptrdiff_t>(used_);
    auto found = std::find_if(queues_.begin(), used, [id](const auto& q) { return q->id == id; });
    if (found == used) {
        // May reallocate queues_, which invalidates `found`, so the iterator is worked out anew.
        reserve(used_ + 1, 0);
        found = queues_.begin() + static_cast<std::ptrdiff_t>(used_++);
        (*found)->id = id;
    }
    if (index != nullptr) *index = static_cast<int32_t>(found - queues_.begin());
    return **found;
}

vst3::TResult Vst3ParameterChanges::query(void* self, const vst3::TUID iid, void** object) {
    return answerQuery<vst3::IParameterChanges>(self, iid, object);
}

int32_t Vst3ParameterChanges::parameterCount(void* self) {
    return static_cast<int32_t>(static_cast<Vst3ParameterChanges*>(self)->used_);
}

vst3::IParamValueQueue* Vst3ParameterChanges::parameterData(void* self, int32_t index) {
    auto* changes = static_cast<Vst3ParameterChanges*>(self);
    // Spares behind used_ exist but carry the id of an earlier use, so they are out of range here.
    if (index < 0 || static_cast<size_t>(index) >= changes->used_) return nullptr;
    return reinterpret_cast<vst3::IParamValueQueue*>(changes->queues_[static_cast<size_t>(index)].get());
}

vst3::IParamValueQueue* Vst3ParameterChanges::addParameterData(void* self, const vst3::ParamID* id,
                                                               int32_t* index) {
    if (id == nullptr) return nullptr;
    return reinterpret_cast<vst3::IParamValueQueue*>(
        &static_cast<Vst3ParameterChanges*>(self)->queueFor(*id, index));
}

vst3::TResult Vst3ParameterChanges::queueQuery(void* self, const vst3::TUID iid, void** object) {
    return answerQuery<vst3::IParamValueQueue>(self, iid, object);
}

vst3::ParamID Vst3ParameterChanges::queueId(void* self) {
    return static_cast<Queue*>(self)->id;
}

int32_t Vst3ParameterChanges::pointCount(void* self) {
    return static_cast<int32_t>(static_cast<Queue*>(self)->points.size());
}

vst3::TResult Vst3ParameterChanges::point(void* self, int32_t index, int32_t* sampleOffset,
                                          vst3::ParamValue* value) {
    const auto& points = static_cast<Queue*>(self)->points;
    if (index < 0 || static_cast<size_t>(index) >= points.size()) return vst3::kInvalidArgument;
    if (sampleOffset != nullptr) *sampleOffset = points[static_cast<size_t>(index)].first;
    if (value != nullptr) *value = points[static_cast<size_t>(index)].second;
    return vst3::kResultOk;
}

vst3::TResult Vst3ParameterChanges::addPoint(void* self, int32_t sampleOffset, vst3::ParamValue value,
                                             int32_t* index) {
    auto& points = static_cast<Queue*>(self)->points;
    // The first point not before the offset. With points at 0 and 64, offset 32 is inserted at
    // index 1, and offset 64 finds index 1 and replaces its value.
    auto at = std::lower_bound(points.begin(), points.end(), sampleOffset,
                               [](const auto& p, int32_t offset) { return p.first < offset; });
    if (at != points.end() && at->first == sampleOffset) {
        at->second = value;  // a second value for the same frame replaces the first
    } else {
        // Replacing a value still works in a full queue, since only an insertion adds to it.
        if (points.size() >= kMaxPoints) return vst3::kOutOfMemory;
        at = points.insert(at, {sampleOffset, value});
    }
    if (index != nullptr) *index = static_cast<int32_t>(at - points.begin());
    return vst3::kResultOk;
}

}  // namespace pluginhost
