// Every parameter of the table as the chain works with it: its row's chain
// value, gliding towards the value in its cell one step per sample at its
// row's rate. A parameter added to the table is smoothed, and keys the
// settled block (FrameFactors.h), with no more code.
#pragma once

#include "effect/Definition.h"
#include "effect/Smoother.h"
#include "framework/Plugin.h"

namespace vornout {

// One frame's chain values, by parameter index.
struct ChainValues {
    float of[kNumParams];

    float operator[](int index) const { return of[index]; }
};

// Every parameter's glide; copied into locals for a block's frames.
struct Smoothers {
    Smoother of[kNumParams];

    Smoother& operator[](int index) { return of[index]; }
    const Smoother& operator[](int index) const { return of[index]; }

    // One sample on.
    ChainValues step() {
        ChainValues values;
        for (int i = 0; i < kNumParams; ++i) values.of[i] = of[i].step();
        return values;
    }

    bool settled() const {
        for (const Smoother& s : of) {
            if (!s.settled()) return false;
        }
        return true;
    }
};

struct ChainParams {
    Smoothers smoothers;

    // The glides' rates at this sample rate.
    void prepare(float sampleRate) {
        for (int i = 0; i < kNumParams; ++i)
            smoothers[i].coeff =
                Smoother::coefficientFor(sampleRate * static_cast<float>(kParamTable[i].glideSeconds));
    }

    // Each parameter's target from its cell: a block whose parameters did not
    // move pays no conversion.
    void readTargets(const rux::Plugin& plugin) {
        for (int i = 0; i < kNumParams; ++i)
            smoothers[i].target = targets_[i].from(plugin, i, kParamTable[i].toChain);
    }

    void jumpToTargets() {
        for (Smoother& s : smoothers.of) s.jumpTo(s.target);
    }

private:
    // A target, converted again only when the value in its cell changed.
    struct CachedTarget {
        float cell = -1.0f;  // no cell holds this
        float target = 0.0f;

        float from(const rux::Plugin& plugin, int index, float (*convert)(float plain)) {
            const float value = plugin.getParameterNormalized(index);
            if (value != cell) {
                cell = value;
                target = convert(plugin.params[index].toPlain(value));
            }
            return target;
        }
    };

    CachedTarget targets_[kNumParams];
};

}  // namespace vornout
