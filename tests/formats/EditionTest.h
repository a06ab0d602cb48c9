// The suite's fixture: a test written once, run for each edition, named
// after it (Editions/RealTime.NoAllocation/Clap).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "Edition.h"
#include "tests/NotInFormat.h"
#include "tests/common/SameAudio.h"

namespace formats {

using sameaudio::sameBits;

class EditionTest : public testing::TestWithParam<Format> {
protected:
    std::unique_ptr<Edition> open() const { return openEdition(GetParam()); }
    std::string name() const { return nameOf(GetParam()); }
};

// For messages: "where GetParam() = Clap".
inline void PrintTo(Format format, std::ostream* out) {
    *out << nameOf(format);
}

inline std::string editionName(const testing::TestParamInfo<Format>& info) {
    return nameOf(info.param);
}

}  // namespace formats

#define VORNOUT_FOR_EACH_EDITION(Suite) \
    INSTANTIATE_TEST_SUITE_P(Editions, Suite, testing::ValuesIn(formats::kFormats), formats::editionName)
// For a behaviour that only some formats have.
#define VORNOUT_FOR_EDITIONS(Suite, ...) \
    INSTANTIATE_TEST_SUITE_P(Editions, Suite, testing::Values(__VA_ARGS__), formats::editionName)
