/*
 * Exports the entry point a loader looks up by name and passes creation to a shared template.
 */
#include "qmx2plugins/ape/CPlugin.h"
#include "qmx2plugins/common/PluginCreate.h"

QMX2_PLUGIN_EXPORT qmx2::common::IQMXPlugin** qmx2_pluginCreate(qmx2::common::IQMXPlugin** out,
                                                                 qmx2::common::IQMXContext* context) {
  return qmx2plugins::createPlugin<qmx2::ape::CPlugin>(out, context);
}
