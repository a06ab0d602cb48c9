#include "effect/VornOut.h"

#include <algorithm>
#include <cmath>

#include "effect/FilterDesign.h"
#include "effect/Lanes.h"
#include "effect/Saturate.h"

namespace {

constexpr int kNumParams = 2;

// Smoothing time constants, one float step above 40 ms and 20 ms.
constexpr float kAmountSeconds = 0.040000003f;
constexpr float kGainSeconds = 0.020000001f;

// Coefficients follow the smoothed amount only once it moved this far.
constexpr float kCoeffThreshold = 0.002f;

constexpr float kLowPeakHz = 110.0f;
constexpr float kLowPeakTwoQ = 1.6f;
constexpr float kLowPeakDbPerAmount = 3.0f;
constexpr float kPresenceHz = 2800.0f;
constexpr float kPresenceTwoQ = 1.8f;
constexpr float kPresenceDbPerAmount = 1.5f;
constexpr float kLowPassTopHz = 22000.0f;
constexpr float kLowPassHzPerAmount = 4000.0f;
constexpr float kLowPassMaxRatio = 0.45f;  // of the sample rate

float toAmount(float percent) {
    return percent * 0.01f;
}
float toGain(float decibels) {
    return powf(10.0f, decibels * 0.05f);
}

// Both channels share the coefficients, not the states.
void copyCoefficients(Biquad& to, const Biquad& from) {
    to.b0 = from.b0;
    to.b1 = from.b1;
    to.b2 = from.b2;
    to.a1 = from.a1;
    to.a2 = from.a2;
}

// The factors of one frame, from the smoothed amount a and gain g, shared by
// both channels. The blend
//   mix = l (1 - 0.3 a) + x 0.3 a,  out = g (x + (makeup mix - x) wet)
// is folded into out = wetGain l + dryGain x, and the division by the drive
// into a multiplication. At amount 0 wetGain is 0 and dryGain is g exactly,
// so the output is g x bit for bit.
struct FrameFactors {
    float drive;     // into the clipper
    float invDrive;  // takes the drive out again
    float evenTerm;  // even-harmonic colour, drive taken out
    float wetGain;   // of the filtered signal
    float dryGain;   // of the input
};

inline FrameFactors factorsFor(float a, float g) {
    const float drive = 1.0f + 0.6f * a;
    const float makeup = 1.0f + 0.12f * a;
    const float wet = std::min(10.0f * a, 1.0f);  // fades the processed signal in up to amount 0.1
    const float processedShare = 1.0f - 0.3f * a;
    const float dryShare = 0.3f * a;  // mixed back in parallel
    return FrameFactors{drive, 1.0f / drive, 0.08f * a / drive, g * wet * makeup * processedShare,
                        g * ((1.0f - wet) + wet * makeup * dryShare)};
}

// The frames go through the chain a chunk at a time, in four stages:
//   front:  x -> low peak -> presence peak -> y          frame by frame
//   shaper: y -> drive -> clipper -> even term -> h      a vector at a time
//   back:   h -> DC blocker -> low-pass -> l             frame by frame
//   finish: wetGain l + dryGain x, non-finite guard      a vector at a time
// Front and back are recurrences, every frame waiting on the one before; they
// carry nothing else, so that their loop is short. The shaper is a long chain
// of dependent operations, but frames are independent there, so it runs over
// a whole chunk with as many samples to a vector as fit. One loop runs the
// front on a chunk while the back works on the chunk before: the processor
// overlaps the recurrences of both.
constexpr int kChunkFrames = 16;
// Both channels of a chunk, interleaved (left, right, left, ...), and room for
// a last vector that reaches past an odd frame count.
constexpr int kChunkSamples = 2 * kChunkFrames + kLaneCount;

// The same factors for every frame while the smoothers are settled (one step
// leaves them where they are, on the target or stalled short of it).
struct SteadyFactors {
    explicit SteadyFactors(const FrameFactors& f)
        : drive_(splat(f.drive)),
          invDrive_(splat(f.invDrive)),
          evenTerm_(splat(f.evenTerm)),
          wetGain_(splat(f.wetGain)),
          dryGain_(splat(f.dryGain)) {}

    Lanes drive(int) const { return drive_; }
    Lanes invDrive(int) const { return invDrive_; }
    Lanes evenTerm(int) const { return evenTerm_; }
    Lanes wetGain(int) const { return wetGain_; }
    Lanes dryGain(int) const { return dryGain_; }

private:
    Lanes drive_, invDrive_, evenTerm_, wetGain_, dryGain_;
};

// The factors of each frame of a chunk while the smoothers move, each kept
// for both channels in the order of the chunk's samples; read a vector at a
// time from its first sample.
struct MovingFactors {
    // Frames from numFrames on are what a vector reaching past the last reads.
    template <class Next>
    void fill(int numFrames, Next next) {
        for (int i = 0; i < kChunkSamples / 2; ++i) {
            const FrameFactors f = i < numFrames ? next() : FrameFactors{};
            for (int j : {2 * i, 2 * i + 1}) {
                drive_[j] = f.drive;
                invDrive_[j] = f.invDrive;
                evenTerm_[j] = f.evenTerm;
                wetGain_[j] = f.wetGain;
                dryGain_[j] = f.dryGain;
            }
        }
    }

    Lanes drive(int j) const { return loadLanes(&drive_[j]); }
    Lanes invDrive(int j) const { return loadLanes(&invDrive_[j]); }
    Lanes evenTerm(int j) const { return loadLanes(&evenTerm_[j]); }
    Lanes wetGain(int j) const { return loadLanes(&wetGain_[j]); }
    Lanes dryGain(int j) const { return loadLanes(&dryGain_[j]); }

private:
    alignas(16) float drive_[kChunkSamples], invDrive_[kChunkSamples], evenTerm_[kChunkSamples],
        wetGain_[kChunkSamples], dryGain_[kChunkSamples];
};

struct Channels {
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
};

// One chunk: where its frames come from and go to, their factors, and two
// interleaved buffers, the input and the signal on its way through the stages.
// Passed by value, so that the loops keep it in registers.
template <class Factors>
struct Chunk {
    Channels io;
    int numFrames;
    const Factors* factors;
    float* dry;
    float* wet;
};

// Both channels' filters in lanes, for the length of a block: loaded from the
// effect's per-channel records and stored back after the block.
struct StereoChain {
    StereoBiquad lowPeak;
    StereoBiquad presencePeak;
    StereoDcBlocker dcBlock;
    StereoBiquad lowPass;

    explicit StereoChain(const VornOut& fx)
        : lowPeak(fx.lowPeak[0], fx.lowPeak[1]),
          presencePeak(fx.presencePeak[0], fx.presencePeak[1]),
          dcBlock(fx.dcBlock[0], fx.dcBlock[1]),
          lowPass(fx.lowPass[0], fx.lowPass[1]) {}

    void storeStates(VornOut& fx) const {
        lowPeak.storeStates(fx.lowPeak[0], fx.lowPeak[1]);
        presencePeak.storeStates(fx.presencePeak[0], fx.presencePeak[1]);
        dcBlock.storeStates(fx.dcBlock[0], fx.dcBlock[1]);
        lowPass.storeStates(fx.lowPass[0], fx.lowPass[1]);
    }

    // Frame i through the two peaking filters. Both inputs of a frame are read
    // before its outputs are written, and a chunk's inputs before the chunk
    // before it is written: outputs may be the input buffers.
    template <class Factors>
    void front(Chunk<Factors> chunk, int i) {
        const Lanes x = loadFrame(chunk.io.inL + i, chunk.io.inR + i);
        storePair(x, &chunk.dry[2 * i]);
        storePair(presencePeak.step(lowPeak.step(x)), &chunk.wet[2 * i]);
    }

    // Frame i through the DC blocker and the low-pass.
    template <class Factors>
    void back(Chunk<Factors> chunk, int i) {
        storePair(lowPass.stepLowPass(dcBlock.step(loadPair(&chunk.wet[2 * i]))), &chunk.wet[2 * i]);
    }
};

// The clipper, driven, and the even-harmonic term with the drive taken out again.
template <class Factors>
inline void shape(Chunk<Factors> chunk) {
    const Factors& k = *chunk.factors;
    for (int j = 0; j < 2 * chunk.numFrames; j += kLaneCount) {
        const Lanes s = saturate(k.drive(j) * loadLanes(&chunk.wet[j]));
        storeLanes(s * k.invDrive(j) + k.evenTerm(j) * (s * s), &chunk.wet[j]);
    }
}

// The blend with the input, to the outputs.
template <class Factors>
inline void finish(Chunk<Factors> chunk) {
    const Factors& k = *chunk.factors;
    const auto out = [&](int j) {
        // A non-finite result is muted here only; the states keep it until reset.
        return finiteOrZero(k.wetGain(j) * loadLanes(&chunk.wet[j]) + k.dryGain(j) * loadLanes(&chunk.dry[j]));
    };
    int i = 0;
    for (; i + kFramesPerStore <= chunk.numFrames; i += kFramesPerStore) {
        storeFrames(out(2 * i), out(2 * i + kLaneCount), chunk.io.outL + i, chunk.io.outR + i);
    }
    // The last few frames of a block, one at a time.
    for (int j = 2 * i; j < 2 * chunk.numFrames; j += kLaneCount) storeLanes(out(j), &chunk.wet[j]);
    for (; i < chunk.numFrames; ++i) storeFrame(loadPair(&chunk.wet[2 * i]), chunk.io.outL + i, chunk.io.outR + i);
}

// numFrames frames through the effect's chain. chunkAt(first, n, dry, wet)
// describes the chunk of frames first .. first + n - 1 and gives it its
// factors. The chain is a local for the length of the block so that the
// compiler keeps it in registers rather than storing it after every write to
// an output.
template <class Factors, class ChunkAt>
LANE_LOOPS void runChunks(VornOut& fx, int numFrames, ChunkAt chunkAt) {
    StereoChain c(fx);
    alignas(16) float dry[2][kChunkSamples], wet[2][kChunkSamples];
    const int numChunks = (numFrames + kChunkFrames - 1) / kChunkFrames;
    Chunk<Factors> leaving{};
    for (int round = 0; round <= numChunks; ++round) {
        Chunk<Factors> entering{};
        if (round < numChunks) {
            const int first = round * kChunkFrames, frames = std::min(kChunkFrames, numFrames - first);
            entering = chunkAt(first, frames, dry[round % 2], wet[round % 2]);
            if (frames < kChunkFrames) {
                // What a last vector reaching past an odd frame count reads.
                std::fill(&entering.wet[2 * frames], &entering.wet[2 * frames + kLaneCount], 0.0f);
                std::fill(&entering.dry[2 * frames], &entering.dry[2 * frames + kLaneCount], 0.0f);
            }
        }
        const int both = std::min(entering.numFrames, leaving.numFrames);
        for (int i = 0; i < both; ++i) {
            c.front(entering, i);
            c.back(leaving, i);
        }
        for (int i = both; i < entering.numFrames; ++i) c.front(entering, i);
        for (int i = both; i < leaving.numFrames; ++i) c.back(leaving, i);
        if (entering.numFrames > 0) shape(entering);
        if (leaving.numFrames > 0) finish(leaving);
        leaving = entering;
    }
    c.storeStates(fx);
}

// numFrames frames from io, where no channel is missing.
void processFrames(VornOut& fx, Channels io, int numFrames) {
    const auto from = [io](int first) {
        return Channels{io.inL + first, io.inR + first, io.outL + first, io.outR + first};
    };
    if (fx.amount.settled() && fx.gain.settled()) {
        const SteadyFactors steady(factorsFor(fx.amount.value, fx.gain.value));
        runChunks<SteadyFactors>(fx, numFrames, [&](int first, int frames, float* dry, float* wet) {
            return Chunk<SteadyFactors>{from(first), frames, &steady, dry, wet};
        });
    } else {
        // Local smoothers, kept in registers; one set of factors for the
        // chunk entering the chain, one for the chunk leaving it.
        Smoother amount = fx.amount, gain = fx.gain;
        MovingFactors moving[2];
        int entered = 0;
        runChunks<MovingFactors>(fx, numFrames, [&](int first, int frames, float* dry, float* wet) {
            MovingFactors& factors = moving[entered++ % 2];
            factors.fill(frames, [&] { return factorsFor(amount.step(), gain.step()); });
            return Chunk<MovingFactors>{from(first), frames, &factors, dry, wet};
        });
        fx.amount = amount;
        fx.gain = gain;
    }
}

}  // namespace

VornOut::VornOut() {
    name = "Vorn Out";
    vendor = "Tamberlyn";
    uniqueId = 0x5471377A;  // 'Tq7z'
    version = 1100;

    rux::ParamSpec volume;
    volume.id = "vol";
    volume.name = "Volume";
    volume.unit = "dB";
    volume.minValue = -12.0f;
    volume.maxValue = 6.0f;
    volume.defaultValue = 0.0f;
    volume.decimals = 1;
    addParameter(volume);

    rux::ParamSpec vorn;
    vorn.id = "vorn";
    vorn.name = "Vorn";
    vorn.unit = "%";
    vorn.minValue = 0.0f;
    vorn.maxValue = 100.0f;
    vorn.defaultValue = 50.0f;
    vorn.decimals = 0;
    addParameter(vorn);

    if (numParams() != kNumParams) rux::logDiagnostic("VornOut: parameter count mismatch");

    // Volume dB, Vorn %.
    addProgram("Vorn", {0.0f, 50.0f});
    addProgram("A Bit Vorn", {0.0f, 25.0f});
    addProgram("Very Vorn", {0.0f, 80.0f});
    addProgram("Max Vorn", {0.0f, 100.0f});
    addProgram("No Vorn", {0.0f, 0.0f});
}

void VornOut::prepare(double sampleRate, int) {
    preparedRate = sampleRate;
    const float fs = static_cast<float>(sampleRate);
    amount.coeff = Smoother::coefficientFor(fs * kAmountSeconds);
    gain.coeff = Smoother::coefficientFor(fs * kGainSeconds);
    const float dcCoeff = DcBlocker::coefficientFor(fs);
    dcBlock[0].coeff = dcCoeff;
    dcBlock[1].coeff = dcCoeff;
    reset();
}

void VornOut::reset() {
    for (int c = 0; c < 2; ++c) {
        lowPeak[c].clear();
        presencePeak[c].clear();
        lowPass[c].clear();
        dcBlock[c].state = 0.0f;
    }
    readTargets();
    amount.jumpTo(amount.target);
    gain.jumpTo(gain.target);
    coeffAmount = -1.0f;
}

void VornOut::readTargets() {
    amount.target = vornTarget.from(*this, kVorn, toAmount);
    gain.target = volumeTarget.from(*this, kVolume, toGain);
}

void VornOut::updateCoefficients(float a) {
    const float fs = static_cast<float>(preparedRate);
    designPeaking(lowPeak[0], fs, kLowPeakHz, kLowPeakTwoQ, kLowPeakDbPerAmount * a);
    designPeaking(presencePeak[0], fs, kPresenceHz, kPresenceTwoQ, kPresenceDbPerAmount * a);
    const float corner = std::min(kLowPassMaxRatio * fs, kLowPassTopHz - kLowPassHzPerAmount * a);
    designLowPass(lowPass[0], fs, corner);
    copyCoefficients(lowPeak[1], lowPeak[0]);
    copyCoefficients(presencePeak[1], presencePeak[0]);
    copyCoefficients(lowPass[1], lowPass[0]);
    coeffAmount = a;
}

void VornOut::process(rux::ProcessContext& context) {
    readTargets();
    // The smoothed amount as the previous block left it, not the new target.
    if (std::fabs(amount.value - coeffAmount) > kCoeffThreshold) updateCoefficients(amount.value);

    // A mono input feeds both channels; a single output receives the right
    // channel, written last. A missing input array or channel reads as
    // silence and a missing output channel is skipped, as the block cycle
    // lets either through.
    float* const* in = context.inputs;
    const float* inL = in != nullptr && context.numInputs >= 1 ? in[0] : nullptr;
    const float* inR = in != nullptr && context.numInputs >= 2 ? in[1] : inL;
    float* const* out = context.outputs;
    float* outL = out != nullptr && context.numOutputs >= 1 ? out[0] : nullptr;
    float* outR = out != nullptr && context.numOutputs >= 2 ? out[1] : outL;

    const int n = context.numFrames;
    if (inL != nullptr && inR != nullptr && outL != nullptr && outR != nullptr) {
        processFrames(*this, Channels{inL, inR, outL, outR}, n);
    } else {
        // Stand-ins for the missing channels, a chunk at a time.
        const float silence[kChunkFrames] = {};
        float discarded[kChunkFrames];
        for (int done = 0; done < n; done += kChunkFrames) {
            const Channels io{inL != nullptr ? inL + done : silence, inR != nullptr ? inR + done : silence,
                              outL != nullptr ? outL + done : discarded, outR != nullptr ? outR + done : discarded};
            processFrames(*this, io, std::min(kChunkFrames, n - done));
        }
    }
}
