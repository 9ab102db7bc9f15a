#include "qmx2/plugin/CreatePluginModuleBoxed.h"

#include "qmx2/common/CQMXError.h"
#include "veko/text/CStringFormat.h"

namespace qmx2::common {

// Slave processes are not built yet: until they are, a boxed handler
// reports each of its plug-ins as not loadable, and this is the one place
// where the boxed module comes in.
veko::P<IQMXPlugin> createPluginModuleBoxed(IQMXContext*, const veko::String& pluginName,
                                            CThreadSafeList<veko::IURI>*) {
  veko::CStringFormat f(veko::String::fromLatin1("boxed plugins are not available: %s"));
  f << pluginName;
  throw CQMXError(f.getResult());
}

} // namespace qmx2::common
