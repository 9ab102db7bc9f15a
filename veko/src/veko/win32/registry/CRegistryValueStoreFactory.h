#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/stores/IValueStoreFactory.h"

namespace veko::win32 {

// Serves "registry" URIs: "registry:" + base-key name + "/" + key names
// joined by "/" (as in "registry:HKEY_CURRENT_USER/Software/Brindlex").
// The base key alone names the base key itself; an unknown base key throws.
class CRegistryValueStoreFactory : public CObject, public virtual IValueStoreFactory {
public:
  P<IValueStore> createValueStore(IURI& uri, int32_t access) override;
};

} // namespace veko::win32
