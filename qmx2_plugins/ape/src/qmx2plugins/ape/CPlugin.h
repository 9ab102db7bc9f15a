#pragma once

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/IQMXPlugin.h"
#include "veko/base/CObject.h"

namespace qmx2::ape {

// The plug-in object of qmx2_ape: "ape" files for reading (option bit
// 0x20000) and writing (option bit 0x80). Sources and writers are made
// closed.
class CPlugin : public veko::CObject, public virtual qmx2::common::IQMXPlugin {
public:
  static constexpr int32_t ReadOption = 0x20000;
  static constexpr int32_t WriteOption = 0x80;

  explicit CPlugin(qmx2::common::IQMXContext* context);
  ~CPlugin() override;

  veko::String getPluginName() override;
  int32_t getValidTypes() override;
  veko::P<qmx2::common::IPluginExtensions> getValidExtensions(int32_t types) override;
  veko::P<qmx2::common::ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                                 SSourceParams* params) override;
  veko::P<qmx2::common::IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                                 SFormatParams* params) override;
  veko::P<veko::IBase> tryCreateObject(veko::IURI*, SObjectParams*) override { return nullptr; }

private:
  veko::P<qmx2::common::IQMXContext> context;
};

} // namespace qmx2::ape
