// Counts every heap allocation and release in the process while armed: the
// malloc family and operator new and delete are replaced in this test binary,
// and its symbols are exported, so the loaded plug-in's calls arrive here too,
// whether they come from its own code or from the C++ runtime linked into it.
#pragma once

#include <atomic>
#include <cstddef>

namespace allocations {

struct Counts {
    size_t allocations;  // malloc, calloc, realloc, the aligned ones, operator new
    size_t releases;     // free of a pointer that is not null, operator delete
    size_t lastSize;     // bytes asked for by the last counted allocation
};

// Counting is on between arm() and disarm(); disarm returns what was counted.
void arm();
Counts disarm();

}  // namespace allocations
