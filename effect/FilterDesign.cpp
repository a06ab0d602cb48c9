/*
 * Turns a frequency in hertz into biquad coefficients: the clamped angle per sample gives the raw
 * terms, and dividing them by a0 here spares the per-sample step a division.
 */
#include "effect/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace vornout {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kMinFrequency = 1.0f;
// Highest centre or corner as a fraction of the sample rate, short of Nyquist
// where the formulas degenerate.
constexpr float kMaxFrequencyRatio = 0.49f;
constexpr float kLowPassQ = 0.707f;

float angularFrequency(float sampleRate, float hz) {
    // The lower bound is applied last, so it wins if the two cross; at 48000 Hz the ceiling is
    // 23520 Hz.
    const float f = std::max(kMinFrequency, std::min(kMaxFrequencyRatio * sampleRate, hz));
    return f * kTwoPi / sampleRate;
}

}  // namespace

void designPeaking(Biquad& filter, float sampleRate, float centreHz, float q, float gainDb) {
    const float w = angularFrequency(sampleRate, centreHz);
    // Divided by 40, not 20, because the gain at the centre is A squared: 6 dB gives A = 1.413 and
    // a peak of 1.995.
    const float A = powf(10.0f, gainDb / 40.0f);
    const float alpha = sinf(w) / (2.0f * q);
    const float cosW = cosf(w);
    const float a0 = 1.0f + alpha / A;
    filter.b0 = (1.0f + alpha * A) / a0;
    filter.b1 = -2.0f * cosW / a0;
    filter.b2 = (1.0f - alpha * A) / a0;
    filter.a1 = filter.b1;
    filter.a2 = (1.0f - alpha / A) / a0;
}

void designLowPass(Biquad& filter, float sampleRate, float cornerHz) {
    const float w = angularFrequency(sampleRate, cornerHz);
    const float alpha = sinf(w) / (2.0f * kLowPassQ);
    const float cosW = cosf(w);
    const float a0 = 1.0f + alpha;
    // StereoBiquad::stepLowPass reads only b0 of these three, so b1 must stay exactly twice b0 and
    // b2 equal to it.
    filter.b0 = (1.0f - cosW) * 0.5f / a0;
    filter.b1 = (1.0f - cosW) / a0;
    filter.b2 = filter.b0;
    filter.a1 = -2.0f * cosW / a0;
    filter.a2 = (1.0f - alpha) / a0;
}

}  // namespace vornout
