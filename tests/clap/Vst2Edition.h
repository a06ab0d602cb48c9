// The VST 2 edition, loaded through tools/vsthost, as the reference the CLAP
// edition must match: same audio, same texts, same state bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BindingHarness.h"
#include "vsthost/Library.h"

namespace claptest {

using bindingtest::Stereo;
using bindingtest::testSignal;

// The built vornout.so, loaded once per test binary.
const vsthost::Library& vst2Plugin();

// A parameter's index for the VST 2 edition, by its state id.
int32_t vst2Index(const char* stateId);

// A state as a fresh VST 2 edition keeps it once restored: the effect's
// parameters only; its own chunk where it refuses the state.
std::vector<uint8_t> asVst2Chunk(const std::vector<uint8_t>& state);

}  // namespace claptest
