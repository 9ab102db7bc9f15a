#pragma once

#include "freeimage/IFreeImageFactory.h"
#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"

namespace freeimage {

class CFreeImageReader;

// The process-wide reader factory. FreeImage reports problems through one
// global message hook; the factory forwards each message to the reader whose
// call is running, which the factory's mutex makes one at a time. The lock
// is held only inside each reader call, never from open to close.
class CFreeImageFactory : public veko::CObject, public virtual IFreeImageFactory {
public:
  CFreeImageFactory();
  ~CFreeImageFactory() override;

  veko::P<IFreeImageReader> createReader(const uint8_t* data, int32_t size) override;
  veko::P<IFreeImageReader> createReader(const char16_t* path) override;

  const veko::P<veko::IMutex>& getMutex() const { return mutex; }
  // The reader told about FreeImage messages; set and cleared under the mutex.
  static void setMessageTarget(IFreeImageReader* reader);
  static void clearMessageTarget(IFreeImageReader* reader);

private:
  veko::P<veko::IMutex> mutex;
};

// The singleton of the global object factory, made on first use.
veko::P<CFreeImageFactory> getFreeImageFactory();

} // namespace freeimage
