#pragma once

#include "qmx2/plugin/IQMXPlugin.h"

namespace qmx2::common {
class IQMXContext;
}

// Every plug-in library exports this one entry point under exactly this
// name (the only symbol it shows; see the visibility settings of the
// build). It stores a new plug-in with one reference for the caller in
// *out, or null when it cannot make one, and returns out. It must not let
// an exception escape.
#define QMX2_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

using QMXPluginCreateFunction = qmx2::common::IQMXPlugin** (*)(qmx2::common::IQMXPlugin** out,
                                                               qmx2::common::IQMXContext* context);

namespace qmx2::common {
// The export's name, as the plug-in module looks it up.
inline constexpr const char* PluginEntryName = "qmx2_pluginCreate";
} // namespace qmx2::common
