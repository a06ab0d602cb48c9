// What Vorn Out 1.1.0 saved and rendered (tests/golden/1.1.0): the states of
// its VST 2, CLAP and VST 3 editions, a short input and its renders of it,
// which every later build must load and play exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Audio.h"
#include "Edition.h"
#include "effect/Definition.h"

namespace formats::golden {

// The values 1.1.0 held when it saved its states, as typed into a host, by
// parameter id. The volume's normalised value does not come back from the
// plain value saved beside it, so a load that took the plain value alone
// reads another value.
constexpr vornout::ProgramValue kSaved[] = {{"vol", -2.8f}, {"vorn", 37.0f}};

// The renders, one for each "Vorn" setting, each at the saved volume: the
// same bits at every one of these block sizes.
constexpr float kRenderedVorn[] = {0.0f, 37.0f, 80.0f, 100.0f};
constexpr size_t kRenderedBlocks[] = {1, 64, 4096};

// A parameter's saved value (its row in vornout::kParamTable) as typed, its
// default for a parameter added after 1.1.0, and as the parameter table maps
// it: normalised, and that back to plain.
float typed(int param);
float savedNormalized(int param);
float savedPlain(int param);

// The format's own state bytes as 1.1.0 handed them to a host; none for LV2
// or LADSPA, whose hosts store the control ports.
std::vector<uint8_t> state(Format format);

struct Recording {
    double sampleRate;
    Stereo audio;
};
Recording input();
// 1.1.0's VST 2 library's render of the input with "Vorn" at `vorn`.
Recording render(float vorn);

// Sets the saved volume, and "Vorn" at `vorn`, by hand (Edition::set), as
// the state and the renders were made.
void setByHand(Edition& edition, float vorn);

}  // namespace formats::golden
