// The broken plug-in libraries, without the base library, so that nothing
// in them keeps them loaded once the module lets them go: one whose entry
// point makes no plug-in, one without the entry point.
#include "qmx2/plugin/PluginEntry.h"

#ifdef TEST_PLUGIN_MAKES_NOTHING
QMX2_PLUGIN_EXPORT qmx2::common::IQMXPlugin** qmx2_pluginCreate(qmx2::common::IQMXPlugin** out,
                                                              qmx2::common::IQMXContext*) {
  *out = nullptr;
  return out;
}
#else
QMX2_PLUGIN_EXPORT int qmx2_notTheEntryPoint() { return 1; }
#endif
