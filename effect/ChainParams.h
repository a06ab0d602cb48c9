// Every parameter of the table as the chain works with it: its row's chain
// value, gliding towards the value in its cell one step per sample at its
// row's rate. A parameter added to the table is smoothed, and keys the
// settled block (FrameFactors.h), with no more code.
#pragma once

#include <atomic>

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

    // The cells the targets come from, once the plugin's parameters are in
    // place (a cell never moves). A row the plugin lacks reads 0, as
    // getParameterNormalized has it, without that check every block.
    void useCells(const rux::Plugin& plugin) {
        for (int i = 0; i < kNumParams; ++i)
            cells_[i] = i < plugin.numParams() ? plugin.paramValues[i].get() : &kNoCell;
    }

    // Each parameter's target from its cell: a block whose parameters did not
    // move pays no conversion.
    void readTargets(const rux::Plugin& plugin) {
        for (int i = 0; i < kNumParams; ++i) {
            const float value = cells_[i]->load(std::memory_order_relaxed);
            if (value != targets_[i].cell) {
                targets_[i].cell = value;
                smoothers[i].target = kParamTable[i].toChain(plugin.params[i].toPlain(value));
            }
        }
    }

    void jumpToTargets() {
        for (Smoother& s : smoothers.of) s.jumpTo(s.target);
    }

private:
    static inline const std::atomic<float> kNoCell{0.0f};

    // The value last read from a parameter's cell; no cell holds -1, so the
    // first read converts.
    struct CachedTarget {
        float cell = -1.0f;
    };

    const std::atomic<float>* cells_[kNumParams] = {};
    CachedTarget targets_[kNumParams];
};

}  // namespace vornout
