#include "qmx2/plugin/PluginEntry.h"

QMX2_PLUGIN_EXPORT qmx2::common::IQMXPlugin** qmx2_pluginCreate(qmx2::common::IQMXPlugin** out,
                                                                 qmx2::common::IQMXContext*) {
  if (out) *out = nullptr;
  return out;
}
