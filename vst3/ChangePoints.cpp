/*
 * Merges the host's per-parameter queues into one stream: the constructor loads each queue's first
 * readable point, then next hands out the earliest loaded one and refills from that queue. The
 * result is in offset order as long as each queue's own points are.
 */
#include "vst3/ChangePoints.h"

namespace rux::vst3 {

namespace {

constexpr int32_t kDone = -1;

}  // namespace

ChangePoints::ChangePoints(::vst3::IParameterChanges* changes) {
    if (changes == nullptr || changes->vtbl == nullptr) return;
    const int32_t count = changes->vtbl->getParameterCount(changes);
    for (int32_t i = 0; i < count && numQueues_ < kMaxQueues; ++i) {
        ::vst3::IParamValueQueue* queue = changes->vtbl->getParameterData(changes, i);
        if (queue == nullptr || queue->vtbl == nullptr) continue;
        const int q = numQueues_++;
        queues_[q] = queue;
        ids_[q] = queue->vtbl->getParameterId(queue);
        counts_[q] = queue->vtbl->getPointCount(queue);
        cursors_[q] = -1;
        advance(q);
    }
}

void ChangePoints::advance(int q) {
    while (++cursors_[q] < counts_[q]) {
        int32_t offset = 0;
        double value = 0.0;
        if (queues_[q]->vtbl->getPoint(queues_[q], cursors_[q], &offset, &value) == ::vst3::kResultOk) {
            // Left negative, an offset would become huge in the unsigned cast in Component.cpp's
            // process and land at the block's end.
            offsets_[q] = offset < 0 ? 0 : offset;
            values_[q] = value;
            return;
        }
    }
    cursors_[q] = kDone;
}

bool ChangePoints::next(ChangePoint& point) {
    int first = -1;
    for (int q = 0; q < numQueues_; ++q) {
        // The strict comparison leaves a tie with the lower queue.
        if (cursors_[q] != kDone && (first < 0 || offsets_[q] < offsets_[first])) first = q;
    }
    if (first < 0) return false;
    // Copied out first, since advance overwrites the queue's current point.
    point = {ids_[first], offsets_[first], values_[first]};
    advance(first);
    return true;
}

}  // namespace rux::vst3
