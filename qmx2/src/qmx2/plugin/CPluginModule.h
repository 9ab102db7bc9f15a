#pragma once

#include "qmx2/plugin/IQMXPlugin.h"
#include "veko/base/CObject.h"

namespace veko {
class IDynamicLibrary;
class IURI;
}

namespace qmx2::common {

class IQMXContext;

// One plug-in library loaded into this process: it loads the file, calls
// its entry point and then stands for the plug-in, passing every call on
// unchanged. The plug-in object goes before its library is unloaded.
class CPluginModule : public veko::CObject, public virtual IQMXPlugin {
public:
  // Throws CQMXError when the library does not load, has no entry point or
  // makes no plug-in; a library that loaded is unloaded again then.
  CPluginModule(IQMXContext* context, const veko::IURI& uri);
  ~CPluginModule() override;

  veko::String getPluginName() override;
  int32_t getValidTypes() override;
  veko::P<IPluginExtensions> getValidExtensions(int32_t types) override;
  veko::P<ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                   SSourceParams* params) override;
  veko::P<IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                   SFormatParams* params) override;
  veko::P<veko::IBase> tryCreateObject(veko::IURI* uri, SObjectParams* params) override;

private:
  veko::P<veko::IURI> uri;
  veko::P<IQMXPlugin> plugin;
  veko::P<veko::IDynamicLibrary> library;
};

veko::P<IQMXPlugin> createPluginModule(IQMXContext* context, const veko::IURI& uri);

} // namespace qmx2::common
