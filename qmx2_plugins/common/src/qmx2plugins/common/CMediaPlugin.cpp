/*
 * Answers queries about a plug-in from the name, type mask and extension lists given at
 * construction.
 */
#include "qmx2plugins/common/CMediaPlugin.h"

#include "qmx2/common/MediaTypes.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CPluginExtensions.h"
#include "qmx2plugins/common/PluginText.h"

namespace qmx2plugins {

// Only the pointers are kept, so the name and extensions must outlive the plug-in, as string
// literals do.
CMediaPlugin::CMediaPlugin(qmx2::common::IQMXContext* c, const char* n, int32_t t, std::vector<const char*> sources,
                           std::vector<const char*> formats)
    : context(c), name(n), types(t), sourceExtensions(std::move(sources)), formatExtensions(std::move(formats)) {}

veko::String CMediaPlugin::getPluginName() { return lit(name); }

// A list is filled only for kinds both asked for and made; otherwise it comes back empty, not
// null.
veko::P<qmx2::common::IPluginExtensions> CMediaPlugin::getValidExtensions(int32_t asked) {
  veko::P<qmx2::common::CPluginExtensions> list = qmx2::common::createPluginExtensions();
  if (asked & types & qmx2::common::MediaAnySource) {
    for (const char* e : sourceExtensions) list->add(lit(e));
  }
  if (asked & types & qmx2::common::MediaAnyFormat) {
    for (const char* e : formatExtensions) list->add(lit(e));
  }
  return list;
}

veko::P<veko::IBase> CMediaPlugin::tryCreateObject(veko::IURI*, SObjectParams*) { return nullptr; }

} // namespace qmx2plugins
