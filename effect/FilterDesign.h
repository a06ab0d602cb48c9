// Biquad coefficients after the Audio EQ Cookbook (R. Bristow-Johnson). Each
// function sets the five coefficients of a section and leaves its state alone.
#pragma once

#include "effect/Biquad.h"

namespace vornout {

// Peaking boost or cut of gainDb at centreHz with quality q. The centre is
// kept between 1 Hz and 0.49 x the sample rate.
void designPeaking(Biquad& filter, float sampleRate, float centreHz, float q, float gainDb);

// Low-pass at cornerHz with Q 0.707; the corner is kept between 1 Hz and
// 0.49 x the sample rate.
void designLowPass(Biquad& filter, float sampleRate, float cornerHz);

}  // namespace vornout
