// The stereo inputs every benchmark feeds Vorn Out at 48 kHz, and the offline
// host that feeds them block by block to a built VST 2 plug-in.
#pragma once

#include <cstddef>
#include <vector>

#include "pluginhost/OfflineProcessor.h"
#include "pluginhost/Vst2Plugin.h"

namespace bench {

constexpr double kSampleRate = 48000.0;
constexpr int kVornIndex = 1;  // "Vorn"; "Volume" stays at its default, 0 dB
// The inputs are stretches of this many frames (1.4 s), played round and
// round, so that branch predictors see audio rather than one block repeated.
constexpr int kSignalFrames = 1 << 16;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// A dense mix mastered hot: a kick on every beat at 120 bpm, a bass line,
// a chord and noise, soft-limited to peak near full scale. At "Vorn" 100 %
// the clipper works on most samples.
Stereo loudMix(size_t frames);
// The same mix 30 dB down: the clipper's knee is never reached.
Stereo quietMix(size_t frames);

// kSignalFrames of each, made once.
const Stereo& loudInput();
const Stereo& quietInput();

// A plug-in file loaded and switched on at 48 kHz, fed block after block from
// a looping input by an offline host that plays at 120 bpm and answers every
// time query.
class BlockFeeder {
public:
    BlockFeeder(const char* path, const Stereo& input, int blockSize);

    // "Vorn" from 0 to 1, as a host's automation sets it.
    void setVorn(float normalized) { plugin_.instance().setParameter(kVornIndex, normalized); }
    // The next block through processReplacing.
    void next();
    // At least `frames` frames, in whole blocks.
    void run(int frames);

private:
    pluginhost::Vst2Plugin plugin_;
    pluginhost::OfflineProcessor processor_;
    const Stereo& input_;
    const int blockSize_;
    size_t position_ = 0;
    std::vector<float> outL_, outR_;
};

}  // namespace bench
