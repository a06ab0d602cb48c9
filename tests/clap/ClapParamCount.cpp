// Prints how many parameters a CLAP host finds in the edition, from the
// parameter table, for the scripts that drive real hosts (QtractorScan.sh).
#include <cstdio>

#include "ClapRows.h"

int main() {
    std::printf("%d\n", claptest::kClapParamCount);
    return 0;
}
