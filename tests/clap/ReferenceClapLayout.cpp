// The layout of the CLAP 1.1 headers Debian's dpf-source carries, compiled
// for the target; included here only, never by the plug-in.
#include "ClapLayoutFields.h"

#if defined(VORNOUT_CLAP_REFERENCE)
#include "clap/entry.h"
#include "clap/events.h"
#include "clap/ext/audio-ports.h"
#include "clap/ext/latency.h"
#include "clap/ext/params.h"
#include "clap/ext/state.h"
#include "clap/host.h"
#include "clap/plugin-factory.h"
#include "clap/plugin.h"
#include "clap/process.h"
#include "clap/stream.h"
#endif

namespace claptest {

std::vector<LayoutEntry> referenceLayout() {
#if defined(VORNOUT_CLAP_REFERENCE)
    return {CLAP_LAYOUT_ENTRIES};
#else
    return {};
#endif
}

}  // namespace claptest
