// The VornOut signal chain for one channel, written out plainly step by step
// in the order the audio flows, with its own filters, clipper and
// coefficients. Tests and benchmarks check the plug-in's optimised chain
// against it; two instances fed the same parameters give a stereo pair.
#pragma once

namespace vornout {

class ReferenceChain {
public:
    // Prepared at sampleRate and reset to the given plain parameter values.
    ReferenceChain(double sampleRate, float volumeDb, float vornPercent);

    // Clear every state and jump to the given parameter values.
    void reset(float volumeDb, float vornPercent);

    // One block; the parameters are the plain values read at its start.
    // input may be null (silence); input and output may be the same buffer.
    // A filter whose state a NaN or an infinity reached starts again from
    // zero after the batch (effect/Batch.h) of the block it came in.
    void process(const float* input, float* output, int numFrames, float volumeDb, float vornPercent);

    // The soft clipper, with the Pade approximant of tanh evaluated in its
    // expanded form.
    static float saturate(float s);

private:
    struct Section {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float z1 = 0, z2 = 0;
    };

    static float runSection(Section& f, float x);
    void restartNonFiniteFilters();
    void computeCoefficients(float a);

    float fs;
    float amountCoeff;
    float gainCoeff;
    float dcCoeff;
    float amountValue = 0, amountTarget = 0;
    float gainValue = 0, gainTarget = 0;
    float coeffAmount = -1;
    Section lowPeak, presencePeak, lowPass;
    float dcState = 0;
};

}  // namespace vornout
