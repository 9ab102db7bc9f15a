#pragma once

#include "qmx2/plugin/IQMXPlugin.h"
#include "veko/base/CObject.h"

namespace qmx2::slave {

// The loaded plug-in as the slave serves it: every call passes through,
// and the URIs asked for are noted for the crash log first.
class CSlavePlugin : public veko::CObject, public virtual qmx2::common::IQMXPlugin {
public:
  explicit CSlavePlugin(IQMXPlugin* plugin) : plugin(plugin) {}

  veko::String getPluginName() override { return plugin->getPluginName(); }
  int32_t getValidTypes() override { return plugin->getValidTypes(); }
  veko::P<qmx2::common::IPluginExtensions> getValidExtensions(int32_t types) override;
  veko::P<qmx2::common::ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                                 SSourceParams* params) override;
  veko::P<qmx2::common::IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                                 SFormatParams* params) override;
  veko::P<veko::IBase> tryCreateObject(veko::IURI* uri, SObjectParams* params) override;

private:
  void note(veko::IURI* uri);

  veko::P<IQMXPlugin> plugin;
};

} // namespace qmx2::slave
