#pragma once

#include <vector>

#include "qmx2/plugin/IPluginExtensions.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// The answer to getValidExtensions: an ordered list without duplicates.
// On the pipe: an int32 count, then each extension as a string.
class CPluginExtensions : public veko::CObject, public virtual IPluginExtensions {
public:
  CPluginExtensions() = default;

  int32_t getCount() override;
  veko::String getExtension(int32_t index) override;

  // Stores the extension in lower case; false (and no change) when the list
  // already holds it.
  bool add(const veko::String& extension);

  void serialize(veko::IDataOutStream* out) override;
  // Appends what it reads after the entries already there, as it stands.
  bool deserialize(veko::IDataInStream* in) override;

private:
  std::vector<veko::String> extensions;
};

veko::P<CPluginExtensions> createPluginExtensions();

} // namespace qmx2::common
