#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/stores/IValueStoreFactory.h"

namespace veko {

// The process-wide value-store registry: a factory that asks its registered
// factories in registration order under its lock and hands out the first
// store one makes.
class IValueStoreManager : public virtual IValueStoreFactory {
public:
  // Appends the factory, taking one reference.
  virtual void addValueStoreFactory(IValueStoreFactory* factory) = 0;
  // Removes the first entry that is this very object; others are ignored.
  virtual void removeValueStoreFactory(IValueStoreFactory* factory) = 0;
};

P<IValueStoreManager> getValueStoreManager();

// The store for the URI from the registry; CURITypeNotSupportedError when
// no factory serves it ("registry:" URIs included, until the platform
// layer's registry store exists).
P<IValueStore> openValueStore(IURI& uri, int32_t access);

} // namespace veko
