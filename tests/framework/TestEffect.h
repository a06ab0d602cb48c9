// A small effect for framework tests: records every notification it gets.
#pragma once

#include <utility>
#include <vector>

#include "framework/Plugin.h"

struct Notification {
    int index;
    float plain;
    float storedNormalized;  // the cell's value when the effect was told
    bool operator==(const Notification& o) const {
        return index == o.index && plain == o.plain && storedNormalized == o.storedNormalized;
    }
};

class TestEffect : public rux::Plugin {
public:
    void process(rux::ProcessContext&) override {}
    void onParameterChanged(int index, float plain) override {
        notifications.push_back({index, plain, getParameterNormalized(index)});
    }
    // Reads and clears the reset request the way the block cycle does.
    bool takeResetRequest() { return resetRequested.exchange(false, std::memory_order_acq_rel); }

    std::vector<Notification> notifications;
};

inline rux::ParamSpec continuous(float lo, float hi, float def = 0.0f) {
    rux::ParamSpec p;
    p.minValue = lo;
    p.maxValue = hi;
    p.defaultValue = def;
    return p;
}
