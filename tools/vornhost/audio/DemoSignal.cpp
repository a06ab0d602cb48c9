#include "audio/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vornhost {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 0.5;  // seconds at 120 BPM
constexpr double kBar = 4 * kBeat;
constexpr int kGrooveBars = 4;
constexpr double kLength = (kGrooveBars + 1) * kBar;
constexpr double kPeak = 0.5;  // -6 dBFS: headroom for an effect that makes things louder

double noteHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// White noise in [-1, 1) from a fixed seed (xorshift32).
class Noise {
public:
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_ = 0x9E3779B9u;
};

// A sum of harmonics with fixed weights, band-limited by construction: the
// harmonics come from sin(k x) by the Chebyshev recurrence, one sin and one cos
// per sample.
class HarmonicTone {
public:
    // Harmonics below `ceilingHz`, weight 1/k rolled off towards the ceiling.
    HarmonicTone(double frequencyHz, double ceilingHz) : frequency_(frequencyHz) {
        for (int k = 1; k * frequencyHz < ceilingHz; ++k)
            weights_.push_back(1.0 / k * std::cos(0.5 * kPi * k * frequencyHz / ceilingHz));
    }

    double at(double seconds) const {
        const double phase = 2.0 * kPi * frequency_ * seconds;
        const double twoCos = 2.0 * std::cos(phase);
        double previous = 0.0;
        double current = std::sin(phase);
        double sum = 0.0;
        for (double weight : weights_) {
            sum += weight * current;
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
        }
        return sum;
    }

private:
    double frequency_;
    std::vector<double> weights_;
};

// Rises linearly over `attack`, holds, and falls linearly over the last `release` of `length`.
double gate(double t, double length, double attack, double release) {
    return std::clamp(std::min(t / attack, (length - t) / release), 0.0, 1.0);
}

class StereoMix {
public:
    explicit StereoMix(size_t frames) : left_(frames), right_(frames) {}

    // Adds voice(t), t in seconds from `start`, for `length` seconds; pan -1 is left, 1 right.
    template <class Voice>
    void add(double start, double length, double pan, Voice voice) {
        const double angle = (pan + 1.0) * 0.25 * kPi;  // equal power
        const double gainLeft = std::cos(angle), gainRight = std::sin(angle);
        const size_t first = static_cast<size_t>(std::lround(start * kDemoSampleRate));
        const size_t last = std::min(left_.size(), first + static_cast<size_t>(length * kDemoSampleRate));
        for (size_t i = first; i < last; ++i) {
            const double value = voice(static_cast<double>(i - first) / kDemoSampleRate);
            left_[i] += gainLeft * value;
            right_[i] += gainRight * value;
        }
    }

    // Fades in and out against clicks, scales to kPeak and interleaves.
    std::vector<float> finish(double fadeOutSeconds) const {
        const size_t frames = left_.size();
        double peak = 0.0;
        for (size_t i = 0; i < frames; ++i)
            peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
        const double scale = peak > 0.0 ? kPeak / peak : 0.0;
        std::vector<float> interleaved(2 * frames);
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kDemoSampleRate;
            const double fade = scale * gate(t, kLength, 0.005, fadeOutSeconds);
            interleaved[2 * i] = static_cast<float>(left_[i] * fade);
            interleaved[2 * i + 1] = static_cast<float>(right_[i] * fade);
        }
        return interleaved;
    }

private:
    std::vector<double> left_, right_;
};

void addKick(StereoMix& mix, double start) {
    mix.add(start, 0.45, 0.0, [](double t) {
        // The pitch falls from 155 Hz to 45 Hz; the phase is its integral.
        constexpr double kDrop = 0.035;
        const double phase = 2.0 * kPi * (45.0 * t + 110.0 * kDrop * (1.0 - std::exp(-t / kDrop)));
        return 0.9 * std::sin(phase) * std::exp(-t / 0.28) * gate(t, 0.45, 0.001, 0.02);
    });
}

void addSnare(StereoMix& mix, double start, Noise& noise) {
    double previous = 0.0;
    mix.add(start, 0.3, -0.1, [&](double t) {
        const double white = noise.next();
        const double bright = white - previous;  // first difference: tilts the noise up
        previous = white;
        const double body = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.06);
        return (0.5 * body + 0.35 * bright * std::exp(-t / 0.1)) * gate(t, 0.3, 0.001, 0.02);
    });
}

void addHat(StereoMix& mix, double start, double decay, double level, Noise& noise) {
    double previous = 0.0, beforePrevious = 0.0;
    const double length = 6.0 * decay;
    mix.add(start, length, 0.35, [&, length](double t) {
        const double white = noise.next();
        const double hiss = 0.25 * (white - 2.0 * previous + beforePrevious);  // second difference
        beforePrevious = previous;
        previous = white;
        return level * hiss * std::exp(-t / decay) * gate(t, length, 0.0005, 0.01);
    });
}

void addBass(StereoMix& mix, double start, double length, int midiNote) {
    const HarmonicTone tone(noteHz(midiNote), 2500.0);
    mix.add(start, length, 0.0, [&](double t) {
        const double envelope = 0.5 + 0.5 * std::exp(-t / 0.12);
        return 0.32 * tone.at(t) * envelope * gate(t, length, 0.004, 0.015);
    });
}

void addChord(StereoMix& mix, double start, double length, const int (&midiNotes)[3]) {
    for (int note : midiNotes) {
        // Two voices a few cents apart, one each side, for width.
        for (const double cents : {-6.0, 6.0}) {
            const HarmonicTone tone(noteHz(note) * std::pow(2.0, cents / 1200.0), 4000.0);
            mix.add(start, length, cents < 0 ? -0.6 : 0.6,
                    [&](double t) { return 0.07 * tone.at(t) * gate(t, length, 0.02, 0.08); });
        }
    }
}

}  // namespace

std::vector<float> makeDemoSignal() {
    struct Bar {
        int bassRoot;
        int chord[3];
    };
    // Am, F, C, G, then Am to close.
    constexpr Bar kBars[kGrooveBars + 1] = {
        {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}, {45, {57, 60, 64}},
    };
    constexpr int kBassSteps[8] = {0, 0, 12, 0, 0, 0, 12, 7};  // semitones over the root, in eighths

    StereoMix mix(static_cast<size_t>(kLength * kDemoSampleRate));
    Noise noise;
    for (int bar = 0; bar < kGrooveBars; ++bar) {
        const double barStart = bar * kBar;
        const bool turnaround = bar % 2 == 1;
        for (double beat : {0.0, 2.0}) addKick(mix, barStart + beat * kBeat);
        if (turnaround) addKick(mix, barStart + 2.5 * kBeat);
        for (double beat : {1.0, 3.0}) addSnare(mix, barStart + beat * kBeat, noise);
        for (int eighth = 0; eighth < 8; ++eighth) {
            const bool open = turnaround && eighth == 7;
            addHat(mix, barStart + eighth * 0.5 * kBeat, open ? 0.12 : 0.025, eighth % 2 ? 1.0 : 0.7, noise);
            addBass(mix, barStart + eighth * 0.5 * kBeat, 0.45 * kBeat,
                    kBars[bar].bassRoot + kBassSteps[eighth]);
        }
        addChord(mix, barStart, kBar, kBars[bar].chord);
    }
    const double ending = kGrooveBars * kBar;
    addKick(mix, ending);
    addHat(mix, ending, 0.4, 1.0, noise);
    addBass(mix, ending, kBar, kBars[kGrooveBars].bassRoot);
    addChord(mix, ending, kBar, kBars[kGrooveBars].chord);
    return mix.finish(1.5);
}

}  // namespace vornhost
