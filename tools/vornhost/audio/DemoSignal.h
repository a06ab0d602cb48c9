// A short groove of our own for listening and measuring: drums, bass and
// chords synthesised from a fixed recipe (no samples), the same on every run.
#pragma once

#include <vector>

namespace vornhost {

constexpr int kDemoSampleRate = 48000;
constexpr int kDemoChannels = 2;

// Ten seconds of interleaved stereo at kDemoSampleRate: four bars of an A minor
// groove at 120 BPM (Am F C G) and a closing bar that rings out. Peaks at -6 dBFS.
std::vector<float> makeDemoSignal();

}  // namespace vornhost
