// Runs a block through the stereo chain (StereoChain.h) a batch of frames at
// a time, overlapping the stages: one loop runs the front peaks on the batch
// entering the chain while the DC blocker and low-pass work on the batch
// before it, so the processor overlaps the recurrences; the clipper and the
// blend then run over whole batches with as many samples to a vector as fit.
#pragma once

#include <algorithm>

#include "effect/Lanes.h"
#include "effect/StereoChain.h"
#include "effect/VornOut.h"

namespace vornout {

// The same factors for every frame while the smoothers are settled (one step
// leaves them where they are, on the target or stalled short of it).
template <class V>
struct SteadyFactors {
    // The loops read a copy, which no output they write can alias, so that
    // the compiler keeps it in registers.
    static constexpr bool kCopiedIntoLoops = true;
    explicit SteadyFactors(const FrameFactors& f)
        : drive_(V::splat(f.drive)),
          invDrive_(V::splat(f.invDrive)),
          evenTerm_(V::splat(f.evenTerm)),
          wetGain_(V::splat(f.wetGain)),
          dryGain_(V::splat(f.dryGain)) {}

    V drive(int) const { return drive_; }
    V invDrive(int) const { return invDrive_; }
    V evenTerm(int) const { return evenTerm_; }
    V wetGain(int) const { return wetGain_; }
    V dryGain(int) const { return dryGain_; }

private:
    V drive_, invDrive_, evenTerm_, wetGain_, dryGain_;
};

// The factors of each frame of a batch while the smoothers move, each kept
// for both channels in the order of the batch's samples; read a vector at a
// time from its first sample. fill() steps the smoothers through the batch.
template <class V, bool = (V::kCount == 4)>
struct MovingFactors {
    static constexpr bool kCopiedIntoLoops = false;  // too big to copy
    // Frames from numFrames on are what a vector reaching past the last reads.
    void fill(int numFrames, Smoothers& smoothers) {
        for (int i = 0; i < kBatchSamples / 2; ++i) {
            const FrameFactors f = i < numFrames ? factorsFor(smoothers.step()) : FrameFactors{};
            for (int j : {2 * i, 2 * i + 1}) {
                drive_[j] = f.drive;
                invDrive_[j] = f.invDrive;
                evenTerm_[j] = f.evenTerm;
                wetGain_[j] = f.wetGain;
                dryGain_[j] = f.dryGain;
            }
        }
    }

    V drive(int j) const { return V::load(&drive_[j]); }
    V invDrive(int j) const { return V::load(&invDrive_[j]); }
    V evenTerm(int j) const { return V::load(&evenTerm_[j]); }
    V wetGain(int j) const { return V::load(&wetGain_[j]); }
    V dryGain(int j) const { return V::load(&dryGain_[j]); }

private:
    alignas(16) float drive_[kBatchSamples], invDrive_[kBatchSamples], evenTerm_[kBatchSamples],
        wetGain_[kBatchSamples], dryGain_[kBatchSamples];
};

// With four lanes: both glides step side by side, a lane each, and the
// factors are worked out four frames to a vector, each spread over its
// frame's two samples.
template <class V>
struct MovingFactors<V, true> {
    static constexpr bool kCopiedIntoLoops = false;  // too big to copy
    static_assert(kNumParams == 2, "the glides of a frame share one vector, a parameter to a lane");

    // What a vector reaching past a batch's last frame reads: finite, and
    // taken by no output.
    MovingFactors() {
        for (float* f : {drive_, invDrive_, evenTerm_, wetGain_, dryGain_})
            std::fill(f + 2 * kBatchFrames, f + 2 * kGroupedFrames, 0.0f);
    }

    void fill(int numFrames, Smoothers& smoothers) {
        V value = V::loadFrame(&smoothers[0].value, &smoothers[1].value);
        const V target = V::loadFrame(&smoothers[0].target, &smoothers[1].target);
        const V coeff = V::loadFrame(&smoothers[0].coeff, &smoothers[1].coeff);
        const V snap = opaque(V::splat(Smoother::kSnap));
        // Both chain values of each frame, in parameter order; the frames of
        // the last group past numFrames stay 0 and give finite factors that
        // no output takes.
        alignas(16) float chain[2 * kBatchFrames] = {};
        const auto step = [&](int i) {
            value = snapped(addMul(value, coeff, target - value), target, snap);
            storePair(value, &chain[2 * i]);
        };
        int i = 0;
        for (; i + 2 <= numFrames; i += 2) {  // two a round: half the loop's own instructions
            step(i);
            step(i + 1);
        }
        if (i < numFrames) step(i);
        storeFrame(value, &smoothers[0].value, &smoothers[1].value);
        const FactorConstants<V> k = held(kFactorConstants);
        for (i = 0; i < numFrames; i += 4) {
            V params[kNumParams];
            loadUninterleaved(&chain[2 * i], params[0], params[1]);
            const FactorsOf<V> f = factorsFor(params[kVorn], params[kVolume], k);
            storeEachTwice(f.drive, &drive_[2 * i]);
            storeEachTwice(f.invDrive, &invDrive_[2 * i]);
            storeEachTwice(f.evenTerm, &evenTerm_[2 * i]);
            storeEachTwice(f.wetGain, &wetGain_[2 * i]);
            storeEachTwice(f.dryGain, &dryGain_[2 * i]);
        }
    }

    V drive(int j) const { return V::load(&drive_[j]); }
    V invDrive(int j) const { return V::load(&invDrive_[j]); }
    V evenTerm(int j) const { return V::load(&evenTerm_[j]); }
    V wetGain(int j) const { return V::load(&wetGain_[j]); }
    V dryGain(int j) const { return V::load(&dryGain_[j]); }

private:
    // Each factor's values in lanes, held for the batch.
    static FactorConstants<V> held(const FactorConstants<float>& k) {
        return {opaque(V::splat(k.one)),
                opaque(V::splat(k.drivePerAmount)),
                opaque(V::splat(k.makeupPerAmount)),
                opaque(V::splat(k.wetPerAmount)),
                opaque(V::splat(k.dryPerAmount)),
                opaque(V::splat(k.evenPerAmount))};
    }

    // The frames of a batch and those a vector reaching past the last reads.
    static constexpr int kGroupedFrames = kBatchSamples / 2 + 2;
    alignas(16) float drive_[2 * kGroupedFrames], invDrive_[2 * kGroupedFrames],
        evenTerm_[2 * kGroupedFrames], wetGain_[2 * kGroupedFrames], dryGain_[2 * kGroupedFrames];
};

// numFrames frames, at least one, through the effect's chain in lanes V.
// factorsOf(first, frames) gives the factors of the batch of frames first ..
// first + frames - 1, read from its first sample; they must last while the
// next batch's are worked out, as a batch leaves the chain after the next one
// entered. The chain is a local for the length of the block so that the
// compiler keeps it in registers rather than storing it after every write to
// an output.
template <class V, class Factors, class FactorsOf>
LANE_LOOPS void runBatches(VornOut& fx, StereoBuffers io, int numFrames, FactorsOf factorsOf) {
    const auto batchAt = [io, &factorsOf](int first, int frames, float* dry, float* wet) {
        const StereoBuffers from{io.inL + first, io.inR + first, io.outL + first, io.outR + first};
        return Batch<Factors>{from, frames, &factorsOf(first, frames), dry, wet};
    };
    StereoChain<V> c(fx);
    alignas(16) float dry[2][kBatchSamples], wet[2][kBatchSamples];
    const int numBatches = (numFrames + kBatchFrames - 1) / kBatchFrames;
    Batch<Factors> leaving{};
    for (int round = 0; round <= numBatches; ++round) {
        Batch<Factors> entering{};
        if (round < numBatches) {
            const int first = round * kBatchFrames, frames = std::min(kBatchFrames, numFrames - first);
            entering = batchAt(first, frames, dry[round % 2], wet[round % 2]);
            if (round == 0) c.frontPeaks.start(entering.io);
            if (frames < kBatchFrames) {
                // What a last vector reaching past an odd frame count reads.
                std::fill(&entering.wet[2 * frames], &entering.wet[2 * frames + kMaxLanes], 0.0f);
                std::fill(&entering.dry[2 * frames], &entering.dry[2 * frames + kMaxLanes], 0.0f);
            }
        }
        // A batch's last frame leaves the front peaks on its own.
        const bool lastBatch = round == numBatches - 1;
        const int entered = std::max(entering.numFrames - 1, 0);
        const int both = std::min(entered, leaving.numFrames);
        for (int i = 0; i < both; ++i) {
            c.frontPeaks.run(entering, i);
            c.dcBlockAndLowPass(leaving, i);
        }
        for (int i = both; i < entered; ++i) c.frontPeaks.run(entering, i);
        if (entering.numFrames > 0) {
            if (lastBatch) {
                c.frontPeaks.last(entering, entered);
            } else {
                c.frontPeaks.handOver(entering, entered);
            }
        }
        for (int i = both; i < leaving.numFrames; ++i) c.dcBlockAndLowPass(leaving, i);
        if (entering.numFrames > 0) StereoChain<V>::driveAndClip(entering);
        if (leaving.numFrames > 0) StereoChain<V>::blend(leaving);
        c.clearNonFiniteStates(round < numBatches - 1);
        leaving = entering;
    }
    c.storeStates(fx);
}

}  // namespace vornout
