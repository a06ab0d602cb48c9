// Runs a block through the stereo chain (StereoChain.h) four frames at a
// time in NEON registers, every stage in one pass: the inputs come in as two
// vectors of two frames, the front peaks step four times (a frame apart, as
// FrontPeaks.h packs them), the clipper and the blend take two frames a
// vector, the DC blocker and the low-pass one frame on two lanes, and the
// outputs go out as two stores. No frame goes through memory between the
// stages. Frames are grouped in the batches of Batch.h all the same: the
// moving factors are worked out a batch at a time, and the filter states are
// checked after every batch, so that every frame is computed exactly as
// BatchScheduler.h computes it.
#pragma once

#include <algorithm>

#include "effect/Lanes.h"

#if defined(LANES_NEON)

#include "effect/BatchScheduler.h"
#include "effect/StereoChain.h"
#include "effect/VornOut.h"

namespace vornout {

#if !defined(__aarch64__)
#pragma GCC push_options
#pragma GCC target("fpu=neon")
#endif

namespace group_detail {

inline NeonPair low(NeonLanes v) {
    return {vget_low_f32(v.v)};
}
inline NeonPair high(NeonLanes v) {
    return {vget_high_f32(v.v)};
}
inline NeonLanes join(NeonPair lo, NeonPair hi) {
    return {vcombine_f32(lo.v, hi.v)};
}
// Lanes 2 and 3 of a, then lanes 0 and 1 of b.
inline NeonLanes highThenLow(NeonLanes a, NeonLanes b) {
    return {vextq_f32(a.v, b.v, 2)};
}
// Lanes 2 and 3 of a, then lanes 2 and 3 of b.
inline NeonLanes highs(NeonLanes a, NeonLanes b) {
#if defined(__aarch64__)
    return {vreinterpretq_f32_u64(vzip2q_u64(vreinterpretq_u64_f32(a.v), vreinterpretq_u64_f32(b.v)))};
#else
    return {vcombine_f32(vget_high_f32(a.v), vget_high_f32(b.v))};
#endif
}
// Four frames from the channels' buffers as two vectors of interleaved
// frames (left, right, left, right).
inline void loadFrames(const float* left, const float* right, NeonLanes& first, NeonLanes& second) {
    const float32x4_t l = vld1q_f32(left), r = vld1q_f32(right);
#if defined(__aarch64__)
    first = {vzip1q_f32(l, r)};
    second = {vzip2q_f32(l, r)};
#else
    const float32x4x2_t frames = vzipq_f32(l, r);
    first = {frames.val[0]};
    second = {frames.val[1]};
#endif
}

// False when every filter state is finite; true when one is not, and now and
// then when all are but their sum overflows, which only sends the batch to
// the exact check. One sum and one test in place of a probe per filter.
inline bool mayHoldNonFinite(const StereoChain<NeonLanes>& c) {
    const NeonLanes peaks = c.frontPeaks.peaks.z1 + c.frontPeaks.peaks.z2;
    const NeonPair rest = c.dcBlock.state + c.lowPass.z1 + c.lowPass.z2;
    return anyNaN(finiteProbe((low(peaks) + high(peaks)) + rest));
}

}  // namespace group_detail

#if !defined(__aarch64__)
// The steady factors four to a register, taken by element, for 32-bit
// NEON's sixteen registers. (aarch64 has the registers to hold them one to a
// register, which GCC does from either form.)
template <>
struct SteadyFactors<NeonLanes> {
    explicit SteadyFactors(const FrameFactors& f)
        : pack_{vcombine_f32(vset_lane_f32(f.invDrive, vdup_n_f32(f.drive), 1),
                             vset_lane_f32(f.wetGain, vdup_n_f32(f.evenTerm), 1))},
          dryGain_(NeonLanes::splat(f.dryGain)) {}

    NeonLaneOf<0> drive(int) const { return {pack_}; }
    NeonLaneOf<1> invDrive(int) const { return {pack_}; }
    NeonLaneOf<2> evenTerm(int) const { return {pack_}; }
    NeonLaneOf<3> wetGain(int) const { return {pack_}; }
    NeonLanes dryGain(int) const { return dryGain_; }

private:
    float32x4_t pack_;
    NeonLanes dryGain_;
};
#endif

// numFrames frames, at least one, through the effect's chain in NEON lanes.
// factorsOf(first, frames) gives the factors of the batch of frames first ..
// first + frames - 1, read from its first sample.
template <class Factors, class FactorsOf>
void runGroups(VornOut& fx, StereoBuffers io, int numFrames, FactorsOf factorsOf) {
    using namespace group_detail;
    using Chain = StereoChain<NeonLanes>;
    Chain c(fx);
    FrontPeaks<NeonLanes>& front = c.frontPeaks;
    StereoBiquad<NeonLanes>& peaks = front.peaks;
    front.start(io);
    // The clipper's constants that would come from the literal pool, held;
    // 0, 1, 1.5 and 28 are immediates.
    SaturateConstants<NeonLanes> clip = saturateConstantsIn<NeonLanes>();
    for (NeonLanes* c : {&clip.knee, &clip.p2, &clip.p1, &clip.p0, &clip.q2, &clip.q1}) *c = opaque(*c);
    clip.q0 = clip.p0;
    // Frames i to i + 3: the front peaks take frames i + 1 to i + 4 into the
    // 110 Hz peak while frames i to i + 3 leave the 2800 Hz one (afterLow's
    // lanes 0 and 1 hold the last frame through the 110 Hz peak). The last
    // four frames of a batch that another follows keep the states its check
    // may go back to; the block's last four take no frame i + 4.
    enum Group { kInBatch, kEndOfBatch, kEndOfBlock };
    const auto group = [&](int i, const Factors& k, int j, Group where) {
        NeonLanes x01, x23;
        loadFrames(io.inL + i, io.inR + i, x01, x23);
        const NeonLanes y0 = peaks.step(highThenLow(x01, front.afterLow));
        const NeonLanes y1 = peaks.step(NeonLanes::joinPairs(x23, y0));
        const NeonLanes y2 = peaks.step(highThenLow(x23, y1));
        NeonLanes y3;
        if (where == kEndOfBlock) {
            const StereoBiquad<NeonLanes> before = peaks;
            y3 = peaks.step(join(NeonPair::splat(0.0f), low(y2)));
            peaks.z1 = NeonLanes::spliceHalves(before.z1, peaks.z1);
            peaks.z2 = NeonLanes::spliceHalves(before.z2, peaks.z2);
        } else {
            if (where == kEndOfBatch) {
                front.heldZ1 = peaks.z1;
                front.heldZ2 = peaks.z2;
            }
            y3 = peaks.step(join(NeonPair::loadFrame(io.inL + i + 4, io.inR + i + 4), low(y2)));
            front.afterLow = y3;
        }
        const NeonLanes h01 = Chain::driveAndClip(k, j, highs(y0, y1), clip);
        const NeonLanes h23 = Chain::driveAndClip(k, j + 4, highs(y2, y3), clip);
        const NeonPair l0 = c.dcBlockAndLowPass(low(h01));
        const NeonPair l1 = c.dcBlockAndLowPass(high(h01));
        const NeonPair l2 = c.dcBlockAndLowPass(low(h23));
        const NeonPair l3 = c.dcBlockAndLowPass(high(h23));
        storeFrames(Chain::blend(k, j, join(l0, l1), x01), Chain::blend(k, j + 4, join(l2, l3), x23),
                    io.outL + i, io.outR + i);
    };
    for (int first = 0; first < numFrames; first += kBatchFrames) {
        const int end = std::min(first + kBatchFrames, numFrames);
        const Factors& k = factorsOf(first, end - first);
        int i = first;
        for (; i + 4 < end; i += 4) group(i, k, 2 * (i - first), kInBatch);
        if (i + 4 == end) {
            group(i, k, 2 * (i - first), end < numFrames ? kEndOfBatch : kEndOfBlock);
            i = end;
        }
        // The rest one frame at a time, the block's final frame among them.
        for (; i < end; ++i) {
            const NeonLanes x = NeonLanes::loadFrame(io.inL + i, io.inR + i);
            NeonLanes y;
            if (i + 1 < numFrames) {
                if (i + 1 == end) {
                    front.heldZ1 = peaks.z1;
                    front.heldZ2 = peaks.z2;
                }
                y = peaks.step(NeonLanes::joinPairs(NeonLanes::loadFrame(io.inL + i + 1, io.inR + i + 1),
                                                    front.afterLow));
                front.afterLow = y;
            } else {
                // The 110 Hz peak takes nothing new.
                const StereoBiquad<NeonLanes> before = peaks;
                y = peaks.step(NeonLanes::joinPairs(NeonLanes::splat(0.0f), front.afterLow));
                peaks.z1 = NeonLanes::spliceHalves(before.z1, peaks.z1);
                peaks.z2 = NeonLanes::spliceHalves(before.z2, peaks.z2);
            }
            const int j = 2 * (i - first);
            const NeonLanes h = Chain::driveAndClip(k, j, join(high(y), NeonPair::splat(0.0f)), clip);
            const NeonLanes l = join(c.dcBlockAndLowPass(low(h)), NeonPair::splat(0.0f));
            storeFrame(Chain::blend(k, j, l, x), io.outL + i, io.outR + i);
        }
        if (mayHoldNonFinite(c)) {
            const bool frameWaiting = end < numFrames;
            if (frameWaiting) front.frame = NeonLanes::loadFrame(io.inL + end, io.inR + end);
            c.clearNonFiniteStates(frameWaiting);
        }
    }
    c.storeStates(fx);
}

#if !defined(__aarch64__)
#pragma GCC pop_options
#endif

}  // namespace vornout

#endif
