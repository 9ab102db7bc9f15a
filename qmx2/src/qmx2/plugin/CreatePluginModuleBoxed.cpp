/*
 * Makes the boxed module and hands it back as a plain IQMXPlugin, so callers need not include the
 * concrete class.
 */
#include "qmx2/plugin/CreatePluginModuleBoxed.h"

#include "qmx2/remote/CPluginModuleBoxed.h"

namespace qmx2::common {

veko::P<IQMXPlugin> createPluginModuleBoxed(IQMXContext* context, const veko::String& pluginName,
                                            CThreadSafeList<veko::IURI>* uriList) {
  return veko::P<IQMXPlugin>(veko::makeP<CPluginModuleBoxed>(context, pluginName, uriList));
}

} // namespace qmx2::common
