// What the analysis command measures of an effect, from outside, through an
// EffectProbe at its fixed rate. Levels are in dBFS referred to a sine: a sine
// of amplitude 1 (full scale) reads 0 dBFS, whether its level was taken from
// its amplitude or from its RMS.
#pragma once

#include <vector>

#include "analysis/EffectProbe.h"

namespace vornhost {

// Small-signal magnitude response: the gain of the effect from 20 Hz to 20 kHz
// at logarithmically spaced frequencies, from the spectrum of its response to
// a -40 dBFS impulse after half a second of silence.
struct ResponseCurve {
    std::vector<double> hz;
    std::vector<double> db;  // output over input
};
ResponseCurve measureResponse(EffectProbe& probe);

// Static transfer curve: the output level for a 1 kHz sine from -40 to +6 dBFS
// in 1 dB steps, one continuous signal whose level rises step by step. Each
// step is held for half a second to let the effect settle, then its output is
// measured (RMS) over the next 100 ms.
struct TransferCurve {
    std::vector<double> inputDb;
    std::vector<double> outputDb;
};
TransferCurve measureTransfer(EffectProbe& probe);

// The output spectrum of a loud sine (-3 dBFS), after half a second to settle.
// The sine's frequency, next to 1 kHz, puts a whole number of periods into the
// transform, so that it and its harmonics each fall into one bin and need no window.
struct HarmonicSpectrum {
    double inputDb = 0.0;
    double fundamentalHz = 0.0;
    std::vector<double> hz;  // the spectrum, the highest bin of each group of bins, for drawing
    std::vector<double> db;  // dBFS
    std::vector<double>
        harmonicDb;           // harmonic 1 (the fundamental), 2, 3, ... up to the Nyquist frequency, dBFS
    double thdPercent = 0.0;  // all harmonics from the second on, against the fundamental
};
HarmonicSpectrum measureHarmonics(EffectProbe& probe);

}  // namespace vornhost
