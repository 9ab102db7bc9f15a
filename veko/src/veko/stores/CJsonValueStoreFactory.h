#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/stores/IValueStoreFactory.h"

namespace veko {

// Serves "file" URIs whose extension is ".json" (any case) with a JSON
// value store.
class CJsonValueStoreFactory : public CObject, public virtual IValueStoreFactory {
public:
  P<IValueStore> createValueStore(IURI& uri, int32_t access) override;
};

} // namespace veko
