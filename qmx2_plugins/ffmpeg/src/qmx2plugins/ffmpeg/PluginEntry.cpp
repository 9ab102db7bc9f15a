#include "qmx2/plugin/PluginEntry.h"

#include "qmx2plugins/ffmpeg/CFFmpegPlugin.h"

QMX2_PLUGIN_EXPORT qmx2::common::IQMXPlugin** qmx2_pluginCreate(qmx2::common::IQMXPlugin** out,
                                                                 qmx2::common::IQMXContext* context) {
  if (!out) return out;
  *out = nullptr;
  try {
    veko::P<qmx2::common::IQMXPlugin> plugin = veko::makeP<qmx2plugins::ffmpeg::CFFmpegPlugin>(context);
    plugin->addRef();
    *out = plugin.get();
  } catch (...) {
    // Nothing may cross the entry point; no plug-in is the answer.
  }
  return out;
}
