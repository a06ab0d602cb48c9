#include "effect/VornOut.h"

#include <algorithm>
#include <cmath>

#include "effect/FilterDesign.h"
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

// Per-frame factors derived from the smoothed amount, shared by both channels.
struct Blend {
    float amount;
    float drive;           // into the clipper
    float evenScale;       // even-harmonic term
    float processedShare;  // of the mix; the dry signal makes up the rest
    float makeup;
    float wet;  // fades the processed signal in between amount 0 and 0.1
};

// Both channels share the coefficients, not the states.
void copyCoefficients(Biquad& to, const Biquad& from) {
    to.b0 = from.b0;
    to.b1 = from.b1;
    to.b2 = from.b2;
    to.a1 = from.a1;
    to.a2 = from.a2;
}

inline Blend blendFor(float a) {
    return Blend{a, 1.0f + 0.6f * a, 0.08f * a, 1.0f - 0.3f * a, 1.0f + 0.12f * a, std::min(10.0f * a, 1.0f)};
}

inline float processSample(float x, float g, const Blend& k, Biquad& lowPeak, Biquad& presencePeak,
                           DcBlocker& dcBlock, Biquad& lowPass) {
    const float y = presencePeak.step(lowPeak.step(x));
    const float s = saturate(k.drive * y);
    const float h = (s + k.evenScale * (s * s)) / k.drive;
    const float l = lowPass.step(dcBlock.step(h));
    const float mix = l * k.processedShare + x * 0.3f * k.amount;
    const float out = g * (x + (k.makeup * mix - x) * k.wet);
    // A non-finite result is muted here only; the states keep it until reset.
    return std::isfinite(out) ? out : 0.0f;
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
    amount.jumpTo(toAmount(getParameterPlain(kVorn)));
    gain.jumpTo(toGain(getParameterPlain(kVolume)));
    coeffAmount = -1.0f;
}

void VornOut::readTargets() {
    amount.target = toAmount(getParameterPlain(kVorn));
    gain.target = toGain(getParameterPlain(kVolume));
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

    // Work on local copies so the compiler keeps the states in registers
    // rather than reloading them after every store to an output.
    Biquad lowPeakL = lowPeak[0], lowPeakR = lowPeak[1];
    Biquad presenceL = presencePeak[0], presenceR = presencePeak[1];
    Biquad lowPassL = lowPass[0], lowPassR = lowPass[1];
    DcBlocker dcL = dcBlock[0], dcR = dcBlock[1];
    Smoother amt = amount, g = gain;

    const int n = context.numFrames;
    for (int i = 0; i < n; ++i) {
        const Blend k = blendFor(amt.step());
        const float gi = g.step();
        // Both inputs are read before anything is written: outputs may be the input buffers.
        const float xL = inL != nullptr ? inL[i] : 0.0f;
        const float xR = inR != nullptr ? inR[i] : 0.0f;
        const float yL = processSample(xL, gi, k, lowPeakL, presenceL, dcL, lowPassL);
        const float yR = processSample(xR, gi, k, lowPeakR, presenceR, dcR, lowPassR);
        if (outL != nullptr) outL[i] = yL;
        if (outR != nullptr) outR[i] = yR;
    }

    lowPeak[0] = lowPeakL;
    lowPeak[1] = lowPeakR;
    presencePeak[0] = presenceL;
    presencePeak[1] = presenceR;
    lowPass[0] = lowPassL;
    lowPass[1] = lowPassR;
    dcBlock[0] = dcL;
    dcBlock[1] = dcR;
    amount = amt;
    gain = g;
}
