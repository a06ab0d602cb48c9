// The two peaking filters that open the chain, 110 Hz then 2800 Hz, on both
// channels, frame by frame. A batch's frames go through them one at a time:
// run(batch, i) leaves frame i's input in the batch's dry buffer and its
// output in the wet one. start() comes before a block's first frame,
// handOver() takes the last frame of a batch that another follows, and last()
// the block's final frame.
//
// With four lanes (FrontPeaks<V, true>) the two filters run in one vector, a
// frame apart: lanes 0 and 1 take frame i + 1 through the 110 Hz peak while
// lanes 2 and 3 take frame i, which that peak left in the step before,
// through the 2800 Hz peak. One step of arithmetic does the work of two, and
// each lane computes exactly what it would alone. With two lanes the filters
// run one after the other. Either way a frame's inputs are read before
// anything is written to its outputs (the four-lane form reads one frame
// ahead, into a batch whose outputs are written two batches later): outputs
// may be the input buffers.
#pragma once

#include "effect/Batch.h"
#include "effect/Biquad.h"
#include "effect/Lanes.h"

namespace vornout {

template <class V, bool = (V::kCount == 4)>
struct FrontPeaks {
    StereoBiquad<V> lowPeak;
    StereoBiquad<V> presencePeak;

    // (The paired coefficients are the four-lane form's.)
    FrontPeaks(const Biquad (&low)[2], const Biquad (&presence)[2], const PairedCoefficients&)
        : lowPeak(low[0], low[1]), presencePeak(presence[0], presence[1]) {}

    void storeStates(Biquad (&low)[2], Biquad (&presence)[2]) const {
        lowPeak.storeStates(low[0], low[1]);
        presencePeak.storeStates(presence[0], presence[1]);
    }

    V probe() const { return lowPeak.probe() + presencePeak.probe(); }
    void clearWhereNaN(bool) {
        lowPeak.clearWhereNaN(lowPeak.probe());
        presencePeak.clearWhereNaN(presencePeak.probe());
    }

    void start(const StereoBuffers&) {}

    template <class Factors>
    void run(Batch<Factors> batch, int i) {
        const V x = V::loadFrame(batch.io.inL + i, batch.io.inR + i);
        storePair(x, &batch.dry[2 * i]);
        storePair(presencePeak.step(lowPeak.step(x)), &batch.wet[2 * i]);
    }

    template <class Factors>
    void handOver(Batch<Factors> batch, int i) {
        run(batch, i);
    }

    template <class Factors>
    void last(Batch<Factors> batch, int i) {
        run(batch, i);
    }
};

template <class V>
struct FrontPeaks<V, true> {
    StereoBiquad<V> peaks;  // lanes: 110 Hz left and right, 2800 Hz left and right
    V frame;                // the frame next to leave, in lanes 0 and 1
    V afterLow;             // that frame through the 110 Hz peak, in lanes 0 and 1
    V heldZ1, heldZ2;       // the 110 Hz peak's states before a batch's next frame went in

    // The coefficients from `paired`, 110 Hz then 2800 Hz.
    FrontPeaks(const Biquad (&low)[2], const Biquad (&presence)[2], const PairedCoefficients& paired)
        : peaks(low[0], low[1]),
          frame(V::splat(0.0f)),
          afterLow(V::splat(0.0f)),
          heldZ1(peaks.z1),
          heldZ2(peaks.z2) {
        peaks.b0 = V::load(paired.b0);
        peaks.b1 = V::load(paired.b1);
        peaks.b2 = V::load(paired.b2);
        peaks.a1 = V::load(paired.a1);
        peaks.a2 = V::load(paired.a2);
        peaks.z1 = V::joinPairs(peaks.z1, V::loadFrame(&presence[0].z1, &presence[1].z1));
        peaks.z2 = V::joinPairs(peaks.z2, V::loadFrame(&presence[0].z2, &presence[1].z2));
    }

    void storeStates(Biquad (&low)[2], Biquad (&presence)[2]) const {
        alignas(16) float z1[4], z2[4];
        store(peaks.z1, z1);
        store(peaks.z2, z2);
        low[0].z1 = z1[0], low[1].z1 = z1[1], presence[0].z1 = z1[2], presence[1].z1 = z1[3];
        low[0].z2 = z2[0], low[1].z2 = z2[1], presence[0].z2 = z2[2], presence[1].z2 = z2[3];
    }

    // NaN where a state is not finite, the next batch's first frame counted.
    V probe() const { return peaks.probe(); }

    // As the filters one after the other would: the 110 Hz peak's states as
    // they were before the next batch's first frame went in, cleared where not
    // finite, and that frame into it again.
    void clearWhereNaN(bool frameWaiting) {
        if (frameWaiting) {
            peaks.z1 = V::spliceHalves(heldZ1, peaks.z1);
            peaks.z2 = V::spliceHalves(heldZ2, peaks.z2);
        }
        peaks.clearWhereNaN(peaks.probe());
        if (frameWaiting) enterAlone();
    }

    // The block's first frame into the 110 Hz peak alone.
    void start(const StereoBuffers& io) {
        frame = V::loadFrame(io.inL, io.inR);
        enterAlone();
    }

    // Frame i leaves while frame i + 1, from the same block, enters.
    template <class Factors>
    void run(Batch<Factors> batch, int i) {
        storePair(frame, &batch.dry[2 * i]);
        const V next = V::loadFrame(batch.io.inL + i + 1, batch.io.inR + i + 1);
        const V out = peaks.step(V::joinPairs(next, afterLow));
        storeUpperPair(out, &batch.wet[2 * i]);
        frame = next;
        afterLow = out;
    }

    template <class Factors>
    void handOver(Batch<Factors> batch, int i) {
        heldZ1 = peaks.z1;
        heldZ2 = peaks.z2;
        run(batch, i);
    }

    // The block's final frame leaves; the 110 Hz peak takes nothing new.
    template <class Factors>
    void last(Batch<Factors> batch, int i) {
        storePair(frame, &batch.dry[2 * i]);
        const StereoBiquad<V> before = peaks;
        storeUpperPair(peaks.step(V::joinPairs(V::splat(0.0f), afterLow)), &batch.wet[2 * i]);
        peaks.z1 = V::spliceHalves(before.z1, peaks.z1);
        peaks.z2 = V::spliceHalves(before.z2, peaks.z2);
    }

private:
    // `frame` into the 110 Hz peak; the 2800 Hz peak takes nothing new.
    void enterAlone() {
        const StereoBiquad<V> before = peaks;
        afterLow = peaks.step(frame);
        peaks.z1 = V::spliceHalves(peaks.z1, before.z1);
        peaks.z2 = V::spliceHalves(peaks.z2, before.z2);
    }
};

}  // namespace vornout
