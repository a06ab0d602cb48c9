// The host record (AEffect) through which a host drives one plug-in instance.
#pragma once

#include <memory>

#include "framework/Plugin.h"
#include "interfaces/Vst2.h"

namespace rux {

// Wraps a constructed plug-in into a new host record that owns it until the
// host's effClose. Returns null, destroying the plug-in, when the record cannot
// be allocated. The record's counts are taken now and never updated.
AEffect* createHostRecord(std::unique_ptr<Plugin> plugin, audioMasterCallback hostCallback);

// effClose: destroys the plug-in behind the record, then the record itself.
void destroyHostRecord(AEffect* effect);

}  // namespace rux
