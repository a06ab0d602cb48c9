#include "ClapLayoutFields.h"
#include "interfaces/Clap.h"

namespace claptest {

std::vector<LayoutEntry> ourLayout() {
    return {CLAP_LAYOUT_RECORDS(CLAP_LAYOUT_SIZE, CLAP_LAYOUT_OFFSET)};
}

}  // namespace claptest
