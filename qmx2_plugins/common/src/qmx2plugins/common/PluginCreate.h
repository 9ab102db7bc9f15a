#pragma once

#include "qmx2/plugin/PluginEntry.h"
#include "veko/base/P.h"

namespace qmx2plugins {

// What each plug-in's entry point does: a new plug-in with one reference
// for the caller in *out, or null; nothing may cross the entry point.
template <class Plugin>
qmx2::common::IQMXPlugin** createPlugin(qmx2::common::IQMXPlugin** out, qmx2::common::IQMXContext* context) {
  if (!out) return out;
  *out = nullptr;
  try {
    veko::P<qmx2::common::IQMXPlugin> plugin = veko::makeP<Plugin>(context);
    plugin->addRef();
    *out = plugin.get();
  } catch (...) {
    // No plug-in is the answer to any failure here.
  }
  return out;
}

} // namespace qmx2plugins
