/*
 * Renders one channel in plain scalar arithmetic: two peaking filters, a drive into a soft clipper
 * with a small squared term, a DC blocker, a low-pass, then the dry/wet mix and the output gain.
 * The constructor derives the smoothing coefficients from the sample rate and ends in reset, which
 * zeroes the filter memories and sets the smoothed values. Each block first refreshes the filter
 * coefficients if the amount has moved far enough, then runs frame by frame, gliding amount and
 * gain as it goes. Since that refresh happens only at block starts, the output depends on how the
 * audio is cut into blocks.
 */
#include "ReferenceChain.h"

#include <algorithm>
#include <cmath>

#include "effect/Batch.h"

namespace vornout {

ReferenceChain::ReferenceChain(double sampleRate, float volumeDb, float vornPercent) {
    fs = static_cast<float>(sampleRate);
    float n = fs * 0.040000003f;
    // One-pole smoothing: after n frames 1 - 1/e of a step is covered. At 48 kHz n is 1920 and the
    // coefficient about 0.00052; an n of 1 or less gives 1, an immediate jump.
    amountCoeff = n <= 1 ? 1.0f : 1.0f - expf(-1.0f / n);
    n = fs * 0.020000001f;
    gainCoeff = n <= 1 ? 1.0f : 1.0f - expf(-1.0f / n);
    // 50.265484 is 2 pi times 8, which puts the DC blocker's corner at 8 Hz.
    const float w = 50.265484f / fs;
    dcCoeff = std::min(1.0f - expf(-std::max(0.0f, w)), 1.0f);
    reset(volumeDb, vornPercent);
}

void ReferenceChain::reset(float volumeDb, float vornPercent) {
    lowPeak.z1 = lowPeak.z2 = 0;
    presencePeak.z1 = presencePeak.z2 = 0;
    lowPass.z1 = lowPass.z2 = 0;
    dcState = 0;
    amountTarget = amountValue = vornPercent * 0.01f;
    gainTarget = gainValue = powf(10.0f, volumeDb * 0.05f);
    // Amounts run from 0 up, so -1 differs from them by more than the 0.002 threshold and the next
    // block has to compute coefficients.
    coeffAmount = -1;
}

float ReferenceChain::runSection(Section& f, float x) {
    const float y = f.b0 * x + f.z1;
    // The order matters: y needs the old z1, and the new z1 needs the old z2, so z2 is written
    // last.
    f.z1 = f.b1 * x - f.a1 * y + f.z2;
    f.z2 = f.b2 * x - f.a2 * y;
    return y;
}

float ReferenceChain::saturate(float s) {
    if (std::fabs(s) <= 0.7f) return s;
    // Above the knee tanh takes over with slope 1, so the curve has no corner at 0.7. For s = 1, t
    // is 1, T about 0.7616 and the result about 0.928.
    const float t = (std::fabs(s) - 0.7f) / 0.3f;
    float T;
    // The ratio below reaches about 1 at 4.97 and would go on growing roughly as t / 28, so it is
    // held at 1 from there. An infinity ends here as full scale, while a NaN passes through to the
    // output check.
    if (t > 4.97f) {
        T = 1;
    } else if (t < -4.97f) {
        T = -1;
    } else {
        const float t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
        T = t * (135135 + 17325 * t2 + 378 * t4 + t6) / (135135 + 62370 * t2 + 3150 * t4 + 28 * t6);
    }
    const float m = 0.7f + 0.3f * T;
    return s < 0 ? -m : m;
}

void ReferenceChain::computeCoefficients(float a) {
    const float twoPi = 6.2831855f;
    {
        // Peaking 110 Hz, 2Q 1.6, 3 dB per unit of amount.
        const float f = std::max(1.0f, std::min(0.49f * fs, 110.0f));
        const float w = f * twoPi / fs;
        // A is the square root of the linear peak gain, hence the 40: 3 dB gives A = 1.1885 and A
        // * A = 1.4125 at the centre.
        const float A = powf(10.0f, 3.0f * a / 40.0f);
        const float alpha = sinf(w) / 1.6f;
        const float a0 = 1 + alpha / A;
        lowPeak.b0 = (1 + alpha * A) / a0;
        lowPeak.b1 = -2 * cosf(w) / a0;
        lowPeak.b2 = (1 - alpha * A) / a0;
        lowPeak.a1 = -2 * cosf(w) / a0;
        lowPeak.a2 = (1 - alpha / A) / a0;
    }
    {
        // Peaking 2800 Hz, 2Q 1.8, 1.5 dB per unit of amount.
        const float f = std::max(1.0f, std::min(0.49f * fs, 2800.0f));
        const float w = f * twoPi / fs;
        const float A = powf(10.0f, 1.5f * a / 40.0f);
        const float alpha = sinf(w) / 1.8f;
        const float a0 = 1 + alpha / A;
        presencePeak.b0 = (1 + alpha * A) / a0;
        presencePeak.b1 = -2 * cosf(w) / a0;
        presencePeak.b2 = (1 - alpha * A) / a0;
        presencePeak.a1 = -2 * cosf(w) / a0;
        presencePeak.a2 = (1 - alpha / A) / a0;
    }
    {
        // Low-pass, 2Q 1.414, corner falling with the amount.
        float c = 22000 - 4000 * a;
        // At 48 kHz the limit is 21600 Hz, so it holds the corner at amount 0 (22000 Hz) but not
        // at amount 1 (18000 Hz).
        c = std::min(0.45f * fs, c);
        c = std::min(0.49f * fs, c);
        const float f = std::max(1.0f, c);
        const float w = f * twoPi / fs;
        const float alpha = sinf(w) / 1.414f;
        const float a0 = 1 + alpha;
        lowPass.b0 = (1 - cosf(w)) * 0.5f / a0;
        lowPass.b1 = (1 - cosf(w)) / a0;
        lowPass.b2 = (1 - cosf(w)) * 0.5f / a0;
        lowPass.a1 = -2 * cosf(w) / a0;
        lowPass.a2 = (1 - alpha) / a0;
    }
    coeffAmount = a;
}

void ReferenceChain::process(const float* input, float* output, int numFrames, float volumeDb,
                             float vornPercent) {
    amountTarget = vornPercent * 0.01f;
    gainTarget = powf(10.0f, volumeDb * 0.05f);
    // Uses the amount the previous block left, before this block's smoothing moves it. The filter
    // memories are kept, so the sound carries on across a refresh.
    if (std::fabs(amountValue - coeffAmount) > 0.002f) computeCoefficients(amountValue);

    for (int i = 0; i < numFrames; ++i) {
        amountValue = amountValue + amountCoeff * (amountTarget - amountValue);
        // Snapping ends the glide exactly on the target, which lets an amount of 0 reach a true 0.
        if (std::fabs(amountTarget - amountValue) < 1e-6f) amountValue = amountTarget;
        gainValue = gainValue + gainCoeff * (gainTarget - gainValue);
        if (std::fabs(gainTarget - gainValue) < 1e-6f) gainValue = gainTarget;
        const float a = amountValue;
        const float g = gainValue;

        // The input is read before output[i] is written, which makes in-place use work.
        const float x = input != nullptr ? input[i] : 0.0f;
        const float y1 = runSection(lowPeak, x);
        const float y2 = runSection(presencePeak, y1);
        const float drive = 1 + 0.6f * a;
        float s = drive * y2;
        s = saturate(s);
        const float h = (s + 0.08f * a * (s * s)) / drive;
        dcState = dcState + dcCoeff * (h - dcState);
        const float d = h - dcState;
        const float l = runSection(lowPass, d);
        const float mix = l * (1 - 0.3f * a) + x * 0.3f * a;
        const float makeup = 1 + 0.12f * a;
        const float wet = std::min(10 * a, 1.0f);
        // Fully wet from an amount of 0.1 up. At 0 the bracket is x itself as long as mix is
        // finite, leaving exactly g * x.
        float out = g * (x + (makeup * mix - x) * wet);
        if (std::isinf(out) || std::isnan(out)) out = 0;
        output[i] = out;
        // The plug-in looks once a batch of the block for filters that a NaN
        // or an infinity reached, and starts those again from zero.
        if ((i + 1) % kBatchFrames == 0 || i == numFrames - 1) restartNonFiniteFilters();
    }
}

void ReferenceChain::restartNonFiniteFilters() {
    for (Section* f : {&lowPeak, &presencePeak, &lowPass}) {
        // Both memories of a section go together, since one feeds the other; sections that are
        // still finite keep theirs.
        if (!std::isfinite(f->z1) || !std::isfinite(f->z2)) f->z1 = f->z2 = 0;
    }
    if (!std::isfinite(dcState)) dcState = 0;
}

}  // namespace vornout
