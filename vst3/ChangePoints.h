// A block's parameter changes from a VST 3 host, point by point in the order
// of their sample offsets (ties in the host's queue order), so that the block
// can be cut at each. Fixed storage; nothing allocates.
#pragma once

#include <cstdint>

#include "interfaces/Vst3.h"

namespace rux::vst3 {

struct ChangePoint {
    uint32_t id;
    int32_t offset;
    double value;
};

class ChangePoints {
public:
    // Queues beyond this many in one block are left out: far more than the
    // parameters there are.
    static constexpr int kMaxQueues = 64;

    // Audio thread; changes may be null.
    explicit ChangePoints(::vst3::IParameterChanges* changes);

    // The next point; false when none is left.
    bool next(ChangePoint& point);

private:
    // Moves queue q to its next point, or marks it done.
    void advance(int q);

    ::vst3::IParamValueQueue* queues_[kMaxQueues];
    uint32_t ids_[kMaxQueues];
    int32_t counts_[kMaxQueues];
    int32_t cursors_[kMaxQueues];
    int32_t offsets_[kMaxQueues];  // of each queue's current point
    double values_[kMaxQueues];
    int numQueues_ = 0;
};

}  // namespace rux::vst3
