#pragma once

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/sources/IFormat.h"
#include "qmx2/sources/ISource.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// A boxed plug-in's queries: each starts a slave for the one call, asks its
// plug-in and ends it. Makes no sources, writers or objects.
class CQMXPluginBoxed : public veko::CObject, public virtual IQMXPlugin {
public:
  CQMXPluginBoxed(IQMXContext* context, const veko::String& pluginName, CThreadSafeList<veko::IURI>* uriList);

  veko::String getPluginName() override;
  int32_t getValidTypes() override;
  veko::P<IPluginExtensions> getValidExtensions(int32_t types) override;
  veko::P<ISource> tryCreateSource(veko::IURI*, int32_t, bool, SSourceParams*) override { return nullptr; }
  veko::P<IFormat> tryCreateFormat(veko::IURI*, int32_t, bool, SFormatParams*) override { return nullptr; }
  veko::P<veko::IBase> tryCreateObject(veko::IURI*, SObjectParams*) override { return nullptr; }

private:
  template <class F>
  auto ask(F&& query) -> decltype(query(std::declval<IQMXPlugin&>()));

  veko::P<IQMXContext> context;
  veko::String pluginName;
  veko::P<CThreadSafeList<veko::IURI>> uriList;
};

} // namespace qmx2::common
