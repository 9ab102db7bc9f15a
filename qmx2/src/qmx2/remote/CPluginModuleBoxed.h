#pragma once

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/sources/IFormat.h"
#include "qmx2/sources/ISource.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// A plug-in of a boxed handler: its work runs in slave processes. Queries
// go through a CQMXPluginBoxed (one slave each, nothing cached); sources
// and writers are encapsulated ones that start their own slave when opened,
// so creation never answers null: a refusal shows at the open. When the
// module goes, the warm slaves kept for its context go with it.
class CPluginModuleBoxed : public veko::CObject, public virtual IQMXPlugin {
public:
  CPluginModuleBoxed(IQMXContext* context, const veko::String& pluginName, CThreadSafeList<veko::IURI>* uriList);
  ~CPluginModuleBoxed() override;

  veko::String getPluginName() override { return pluginName; }
  int32_t getValidTypes() override;
  veko::P<IPluginExtensions> getValidExtensions(int32_t types) override;
  veko::P<ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                   SSourceParams* params) override;
  veko::P<IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                   SFormatParams* params) override;
  veko::P<veko::IBase> tryCreateObject(veko::IURI*, SObjectParams*) override { return nullptr; }

private:
  veko::P<IQMXContext> context;
  veko::String pluginName;
  veko::P<CThreadSafeList<veko::IURI>> uriList;
};

} // namespace qmx2::common
