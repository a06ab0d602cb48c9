// The chain both channels run, in the order the audio flows. Left and right
// travel side by side in vector lanes (effect/Lanes.h); the frames of a batch
// go through four stages:
//   front peaks:        x -> 110 Hz peak -> 2800 Hz peak -> y     frame by frame
//   drive and clipper:  y -> drive -> clipper -> even term -> h   a vector at a time
//   DC blocker, low-pass: h -> DC blocker -> low-pass -> l         frame by frame
//   blend:              wetGain l + dryGain x, non-finite guard   a vector at a time
// The filters are recurrences, each frame waiting on the one before; the
// clipper and the blend treat frames independently. BatchScheduler.h
// overlaps the stages.
#pragma once

#include <algorithm>
#include <type_traits>

#include "effect/Batch.h"
#include "effect/Biquad.h"
#include "effect/DcBlocker.h"
#include "effect/FrameFactors.h"
#include "effect/FrontPeaks.h"
#include "effect/Lanes.h"
#include "effect/Saturate.h"
#include "effect/VornOut.h"

namespace vornout {

// Both channels' filters in lanes V, for the length of a block: loaded from
// the effect's per-channel records and stored back after the block.
template <class V>
struct StereoChain {
    using Pair = typename V::Pair;  // the lanes of one frame

    FrontPeaks<V> frontPeaks;
    StereoDcBlocker<Pair> dcBlock;
    StereoBiquad<Pair> lowPass;

    explicit StereoChain(const VornOut& fx)
        : frontPeaks(fx.lowPeak, fx.presencePeak, fx.frontCoefficients),
          dcBlock(fx.dcBlock[0], fx.dcBlock[1]),
          lowPass(fx.lowPass[0], fx.lowPass[1]) {}

    void storeStates(VornOut& fx) const {
        frontPeaks.storeStates(fx.lowPeak, fx.presencePeak);
        dcBlock.storeStates(fx.dcBlock[0], fx.dcBlock[1]);
        lowPass.storeStates(fx.lowPass[0], fx.lowPass[1]);
    }

    // The clipper, driven, and the even-harmonic term with the drive taken
    // out again, on the frames of y whose factors start at sample j.
    template <class Factors, class C = float>
    static V driveAndClip(const Factors& k, int j, V y, const SaturateConstants<C>& c = kSaturateConstants) {
        const V s = saturate(k.drive(j) * y, c);
        return addMul(s * k.invDrive(j), k.evenTerm(j), s * s);
    }
    template <class Factors>
    static void driveAndClip(Batch<Factors> batch) {
        const std::conditional_t<Factors::kCopiedIntoLoops, const Factors, const Factors&> k = *batch.factors;
        for (int j = 0; j < 2 * batch.numFrames; j += V::kCount)
            store(driveAndClip(k, j, V::load(&batch.wet[j])), &batch.wet[j]);
    }

    // One frame through the DC blocker and the low-pass.
    Pair dcBlockAndLowPass(Pair h) { return lowPass.stepLowPass(dcBlock.step(h)); }
    // Frame i through the DC blocker and the low-pass.
    template <class Factors>
    void dcBlockAndLowPass(Batch<Factors> batch, int i) {
        storePair(dcBlockAndLowPass(Pair::loadPair(&batch.wet[2 * i])), &batch.wet[2 * i]);
    }

    // A non-finite value that entered a channel (a NaN or infinity at the
    // input, or an overflow) would stay in its filter states for good and
    // silence the channel. Checked once a batch: a filter whose state holds
    // one starts again from zero in that channel, so the channel sounds again
    // from the next batch on. Frames before the bad one, the other channel
    // and the smoothed parameters are untouched. frameWaiting: the next
    // batch's first frame went into the front peaks already.
    bool anyNonFiniteState() const {
        return anyNaN(frontPeaks.probe()) || anyNaN(dcBlock.probe() + lowPass.probe());
    }
    void clearNonFiniteStates(bool frameWaiting) {
        if (!anyNonFiniteState()) return;
        frontPeaks.clearWhereNaN(frameWaiting);
        dcBlock.clearWhereNaN(dcBlock.probe());
        lowPass.clearWhereNaN(lowPass.probe());
    }

    // The blend of the filtered frames l with their inputs x, whose factors
    // start at sample j. A non-finite result leaves as silence.
    template <class Factors>
    static V blend(const Factors& k, int j, V l, V x) {
        return finiteOrZero(addMul(k.wetGain(j) * l, k.dryGain(j), x));
    }

    // The blend with the input, to the outputs.
    template <class Factors>
    static void blend(Batch<Factors> batch) {
        const std::conditional_t<Factors::kCopiedIntoLoops, const Factors, const Factors&> k = *batch.factors;
        const auto out = [&](int j) { return blend(k, j, V::load(&batch.wet[j]), V::load(&batch.dry[j])); };
        int i = 0;
        for (; i + V::kCount <= batch.numFrames; i += V::kCount) {
            storeFrames(out(2 * i), out(2 * i + V::kCount), batch.io.outL + i, batch.io.outR + i);
        }
        // The last few frames of a block, one at a time.
        for (int j = 2 * i; j < 2 * batch.numFrames; j += V::kCount) store(out(j), &batch.wet[j]);
        for (; i < batch.numFrames; ++i)
            storeFrame(V::loadPair(&batch.wet[2 * i]), batch.io.outL + i, batch.io.outR + i);
    }
};

}  // namespace vornout
