// What the end-to-end tests share: the built plug-in loaded as a host loads it,
// and stereo audio blocks (from the binding's harness).
#pragma once

#include "BindingHarness.h"
#include "vsthost/Library.h"

namespace plugintest {

// The plug-in under test, loaded once per test binary.
const vsthost::Library& plugin();

// A new instance whose host callback records into, and answers from, `log`.
vsthost::Instance open(vsthost::HostCallbackLog log = {});

using bindingtest::Stereo;
using bindingtest::testSignal;

// Processes `input` into fresh separate output buffers and returns them.
Stereo processed(const vsthost::Instance& instance, Stereo& input);

}  // namespace plugintest
