#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/stores/IValueStoreManager.h"

namespace veko {

class IMutex;

// The value-store registry: asks its factories in registration order and
// hands out the first store one makes; an exception of a factory ends the
// search and passes on.
class CValueStoreManager : public CObject, public virtual IValueStoreManager {
public:
  CValueStoreManager();
  ~CValueStoreManager() override;

  P<IValueStore> createValueStore(IURI& uri, int32_t access) override;
  void addValueStoreFactory(IValueStoreFactory* factory) override;
  void removeValueStoreFactory(IValueStoreFactory* factory) override;

private:
  std::vector<P<IValueStoreFactory>> factories;
  P<IMutex> lock;
};

} // namespace veko
