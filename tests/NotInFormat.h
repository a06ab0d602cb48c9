// A case that an edition's format has nothing for (a state, a bypass switch)
// is skipped with its reason after this mark. Such a skip says what the
// format is, not what this machine lacks: the test binary still passes
// (TestMain.cpp), where any other skip makes it report itself skipped.
#pragma once

namespace testmain {

constexpr char kNotInFormat[] = "not in this format: ";

}  // namespace testmain

#define SKIP_NOT_IN_FORMAT(why) GTEST_SKIP() << testmain::kNotInFormat << (why)
