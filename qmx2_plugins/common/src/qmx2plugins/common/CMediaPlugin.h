#pragma once

#include <vector>

#include "qmx2/plugin/IQMXPlugin.h"
#include "veko/base/CObject.h"

namespace qmx2::common {
class IQMXContext;
}

namespace qmx2plugins {

// What both plug-ins share: their name, the kinds they make, the extension
// lists the handler's trials match and the context they were made with.
// They make no other objects.
class CMediaPlugin : public veko::CObject, public virtual qmx2::common::IQMXPlugin {
public:
  CMediaPlugin(qmx2::common::IQMXContext* context, const char* name, int32_t types,
               std::vector<const char*> sourceExtensions, std::vector<const char*> formatExtensions);

  veko::String getPluginName() override;
  int32_t getValidTypes() override { return types; }
  veko::P<qmx2::common::IPluginExtensions> getValidExtensions(int32_t types) override;
  veko::P<veko::IBase> tryCreateObject(veko::IURI* uri, SObjectParams* params) override;

protected:
  veko::P<qmx2::common::IQMXContext> context;

private:
  const char* name;
  int32_t types;
  std::vector<const char*> sourceExtensions;
  std::vector<const char*> formatExtensions;
};

} // namespace qmx2plugins
