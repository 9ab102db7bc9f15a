#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/stores/IValueStore.h"

namespace veko {

class IURI;

// Makes the value store a URI names. The access flags (ValueStoreRead,
// ValueStoreWrite) pass unchanged to the store.
class IValueStoreFactory : public virtual IBase {
public:
  // Null when the factory does not serve the URI; errors of a served URI
  // (the store's construction) pass through.
  virtual P<IValueStore> createValueStore(IURI& uri, int32_t access) = 0;
};

} // namespace veko
