#pragma once

#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/plugin/IQMXPlugin.h"

namespace veko {
class IURI;
}

namespace qmx2::common {

class IQMXContext;

// The boxed plug-in module of a boxed handler: the plug-in of that name
// whose sources and writers run in slave processes. Throws CQMXError when
// it cannot be made; the handler then logs and skips the plug-in.
veko::P<IQMXPlugin> createPluginModuleBoxed(IQMXContext* context, const veko::String& pluginName,
                                            CThreadSafeList<veko::IURI>* uriList);

} // namespace qmx2::common
