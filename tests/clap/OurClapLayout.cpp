#include "ClapLayoutFields.h"
#include "interfaces/Clap.h"

namespace claptest {

std::vector<LayoutEntry> ourLayout() {
    return {CLAP_LAYOUT_ENTRIES};
}

}  // namespace claptest
