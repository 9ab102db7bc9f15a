/*
 * Stands in for a plug-in without loading it here. Type and extension queries go to a short-lived
 * CQMXPluginBoxed, while sources and writers come back as encapsulated objects that carry the same
 * context, plug-in name and URI list.
 */
#include "qmx2/remote/CPluginModuleBoxed.h"

#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/remote/CEncapsulatedFormat.h"
#include "qmx2/remote/CEncapsulatedSource.h"
#include "qmx2/remote/CQMXPluginBoxed.h"
#include "qmx2/remote/CSlavePool.h"

namespace qmx2::common {

CPluginModuleBoxed::CPluginModuleBoxed(IQMXContext* c, const veko::String& name, CThreadSafeList<veko::IURI>* list)
    : context(c), pluginName(name), uriList(list) {}

CPluginModuleBoxed::~CPluginModuleBoxed() {
  try {
    // Runs before the members are released, so the context is still held here. An exception
    // leaving a destructor would end the process, hence the catch-all.
    CSlavePool::drop(context.get());
  } catch (...) {
    // Ending a kept slave cannot keep its module from going.
  }
}

int32_t CPluginModuleBoxed::getValidTypes() {
  // Every call pays for a slave's start, so callers should keep the answer.
  return veko::makeP<CQMXPluginBoxed>(context.get(), pluginName, uriList.get())->getValidTypes();
}

veko::P<IPluginExtensions> CPluginModuleBoxed::getValidExtensions(int32_t types) {
  return veko::makeP<CQMXPluginBoxed>(context.get(), pluginName, uriList.get())->getValidExtensions(types);
}

// The unnamed flag is ignored, since nothing is opened or tested at this point.
veko::P<ISource> CPluginModuleBoxed::tryCreateSource(veko::IURI* uri, int32_t types, bool, SSourceParams* params) {
  veko::P<CEncapsulatedSource> source =
      veko::makeP<CEncapsulatedSource>(context.get(), pluginName, uri, types, params, uriList.get());
  return veko::P<ISource>(static_cast<IAudioSource*>(source.get()));
}

veko::P<IFormat> CPluginModuleBoxed::tryCreateFormat(veko::IURI* uri, int32_t types, bool, SFormatParams* params) {
  veko::P<CEncapsulatedFormat> format =
      veko::makeP<CEncapsulatedFormat>(context.get(), pluginName, uri, types, params, uriList.get());
  return veko::P<IFormat>(static_cast<IAudioFormat*>(format.get()));
}

} // namespace qmx2::common
