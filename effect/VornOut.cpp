#include "effect/VornOut.h"

#include <cmath>
#include <type_traits>
#if defined(__arm__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

#include "effect/BatchScheduler.h"
#include "effect/FilterDesign.h"
#include "effect/GroupScheduler.h"
#include "effect/Identity.h"

namespace vornout {

namespace {

// Coefficients follow the smoothed amount only once it moved this far.
constexpr float kCoeffThreshold = 0.002f;

constexpr float kLowPeakHz = 110.0f;
constexpr float kLowPeakQ = 0.8f;
constexpr float kLowPeakDbPerAmount = 3.0f;
constexpr float kPresenceHz = 2800.0f;
constexpr float kPresenceQ = 0.9f;
constexpr float kPresenceDbPerAmount = 1.5f;
constexpr float kLowPassTopHz = 22000.0f;
constexpr float kLowPassHzPerAmount = 4000.0f;
constexpr float kLowPassMaxRatio = 0.45f;  // of the sample rate

// Both channels share the coefficients, not the states.
void copyCoefficients(Biquad& to, const Biquad& from) {
    to.b0 = from.b0;
    to.b1 = from.b1;
    to.b2 = from.b2;
    to.a1 = from.a1;
    to.a2 = from.a2;
}

// A program's values in parameter order.
std::vector<float> valuesOf(const vornout::ProgramRow& program) {
    std::vector<float> values(vornout::kNumParams);
    for (const vornout::ProgramValue& v : program.values) values[vornout::paramIndex(v.id)] = v.plain;
    return values;
}

// numFrames frames from io through the chain in lanes V: in NEON registers
// four frames at a time, elsewhere in batches through memory.
template <class V, class Factors, class FactorsOf>
void runChain(VornOut& fx, StereoBuffers io, int numFrames, FactorsOf factorsOf) {
#if defined(LANES_NEON)
    if constexpr (std::is_same_v<V, NeonLanes>) {
        runGroups<Factors>(fx, io, numFrames, factorsOf);
    } else
#endif
    {
        runBatches<V, Factors>(fx, io, numFrames, factorsOf);
    }
}

// numFrames frames from io, every channel present, in lanes V.
template <class V>
void processFrames(VornOut& fx, StereoBuffers io, int numFrames) {
    if (fx.settled.update(fx.chainParams.smoothers)) {
        const SteadyFactors<V> steady(fx.settled.factors);
        runChain<V, SteadyFactors<V>>(fx, io, numFrames,
                                      [&](int, int) -> const SteadyFactors<V>& { return steady; });
    } else {
        // Local smoothers, kept in registers; one set of factors for the
        // batch entering the chain, one for the batch leaving it.
        Smoothers smoothers = fx.chainParams.smoothers;
        MovingFactors<V> moving[2];
        int entered = 0;
        runChain<V, MovingFactors<V>>(fx, io, numFrames, [&](int, int frames) -> const MovingFactors<V>& {
            MovingFactors<V>& factors = moving[entered++ % 2];
            factors.fill(frames, smoothers);
            return factors;
        });
        fx.chainParams.smoothers = smoothers;
    }
}

#if defined(LANES_NEON_WHEN_PRESENT)
// The NEON build of the loops: everything they call is built into this one
// function, for NEON, so no NEON instruction lies outside it.
__attribute__((target("fpu=neon"), flatten)) void processFramesWithNeon(VornOut& fx, StereoBuffers io,
                                                                        int numFrames) {
    processFrames<NeonLanes>(fx, io, numFrames);
}

// Looked up once, when the library is loaded: the kernel's list of the
// processor's features, which reading costs no system call.
const bool kProcessorHasNeon = (getauxval(AT_HWCAP) & HWCAP_NEON) != 0;
#endif

}  // namespace

VornOut::VornOut() {
    name = vornout::kName;
    vendor = vornout::kVendor;
    uniqueId = vornout::kVst2UniqueId;
    version = vornout::kVst2Version;
    overwritesOutputs = true;  // the blend writes every frame of both outputs

    for (int i = 0; i < vornout::kNumParams; ++i) addParameter(paramSpecOf(vornout::kParamTable[i]));
    if (numParams() != vornout::kNumParams) rux::logDiagnostic("VornOut: parameter count mismatch");
    static_assert(vornout::kBypassRow >= 0, "the formats that have a bypass switch show one");
    bypassSwitch = paramSpecOf(vornout::kParamTable[vornout::kBypassRow]);
    for (const vornout::ProgramRow& program : vornout::kProgramTable)
        addProgram(program.name, valuesOf(program));
    chainParams.useCells(*this);
}

void VornOut::prepare(double sampleRate, int) {
    preparedRate = sampleRate;
    const float fs = static_cast<float>(sampleRate);
    chainParams.prepare(fs);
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
    chainParams.readTargets(*this);
    chainParams.jumpToTargets();
    settled = SettledFactors{};  // settling depends on the smoothers' rates too
    coeffAmount = -1.0f;
}

void VornOut::updateCoefficients(float a) {
    const float fs = static_cast<float>(preparedRate);
    designPeaking(lowPeak[0], fs, kLowPeakHz, kLowPeakQ, kLowPeakDbPerAmount * a);
    designPeaking(presencePeak[0], fs, kPresenceHz, kPresenceQ, kPresenceDbPerAmount * a);
    const float corner = std::min(kLowPassMaxRatio * fs, kLowPassTopHz - kLowPassHzPerAmount * a);
    designLowPass(lowPass[0], fs, corner);
    copyCoefficients(lowPeak[1], lowPeak[0]);
    copyCoefficients(presencePeak[1], presencePeak[0]);
    copyCoefficients(lowPass[1], lowPass[0]);
    frontCoefficients.set(lowPeak[0], presencePeak[0]);
    coeffAmount = a;
}

// The block cycle hands over a buffer for every channel it announces.
void VornOut::process(rux::ProcessContext& context) {
    chainParams.readTargets(*this);
    // The smoothed amount as the previous block left it, not the new target.
    const float amount = chainParams.smoothers[kVorn].value;
    if (std::fabs(amount - coeffAmount) > kCoeffThreshold) updateCoefficients(amount);

    float* const* in = context.inputs;
    float* const* out = context.outputs;
    const StereoBuffers io{in[0], context.numInputs >= 2 ? in[1] : in[0], out[0],
                           context.numOutputs >= 2 ? out[1] : out[0]};
#if defined(LANES_NEON_WHEN_PRESENT)
    if (kProcessorHasNeon) {
        processFramesWithNeon(*this, io, context.numFrames);
        return;
    }
#endif
    processFrames<Lanes>(*this, io, context.numFrames);
}

}  // namespace vornout
