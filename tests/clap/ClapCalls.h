// The CLAP plug-in's own calls as the tests make them, on the built
// vornout.clap as the offline host loads it (pluginhost::ClapPlugin):
// parameters by id in plain values, event lists flushed or passed with a
// block, and blocks with the ports given. Calls go straight through to the
// plug-in; nothing is checked beyond what a careful host checks.
#pragma once

#include <cstdint>
#include <string>

#include "EventList.h"
#include "interfaces/Clap.h"
#include "pluginhost/ClapPlugin.h"

namespace claptest {

using pluginhost::ClapPlugin;

constexpr char kPluginId[] = "com.tamberlyn.vornout";

// The file's plug-in factory; throws when its entry offers none.
const clap_plugin_factory_t& factory(const ClapPlugin& clap);

template <typename Extension>
const Extension* extension(const ClapPlugin& clap, const char* id) {
    return static_cast<const Extension*>(clap.plugin().get_extension(&clap.plugin(), id));
}

// Parameters by id, in plain values; these throw when the plug-in has no
// params extension. paramId gives CLAP_INVALID_ID for a name it does not
// have, plainValue throws when get_value is refused, and valueText gives
// "<refused>" when value_to_text is.
clap_id paramId(const ClapPlugin& clap, const std::string& name);
double plainValue(const ClapPlugin& clap, clap_id id);
std::string valueText(const ClapPlugin& clap, clap_id id, double value);
bool textToValue(const ClapPlugin& clap, clap_id id, const char* text, double* value);
void flush(const ClapPlugin& clap, const EventList& events);
// The bypass switch by its row's name, and whether it is on.
clap_id bypassId(const ClapPlugin& clap);
bool bypassed(const ClapPlugin& clap);

// One block of stereo audio: `in` and `out` hold two channel pointers each
// (the same ones for in place). Null arrays pass no port at all. Throws when
// the plug-in leaves the output marked constant.
clap_process_status processBlock(const ClapPlugin& clap, float** in, float** out, uint32_t frames,
                                 const EventList* events = nullptr);

}  // namespace claptest
