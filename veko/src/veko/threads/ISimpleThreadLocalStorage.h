#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// One native thread-local pointer slot. The slot does not own the pointers
// that threads store in it.
class ISimpleThreadLocalStorage : public virtual IBase {
public:
  virtual void setValue(void* value) = 0;
  // The calling thread's pointer; null where the thread never stored one.
  virtual void* getValue() = 0;
};

// Called on a thread that ends while its pointer in the slot is not null.
using ThreadEndFunction = void (*)(void* value);

class ISimpleThreadLocalStorageFactory : public virtual IBase {
public:
  virtual P<ISimpleThreadLocalStorage>& createStorage(P<ISimpleThreadLocalStorage>& out) = 0;
  // A slot whose pointer is handed to `onThreadEnd` when a thread ends,
  // also a thread that the host made.
  virtual P<ISimpleThreadLocalStorage>& createStorageWithThreadEnd(P<ISimpleThreadLocalStorage>& out,
                                                                    ThreadEndFunction onThreadEnd) = 0;
};

P<ISimpleThreadLocalStorageFactory> getSimpleThreadLocalStorageFactory();

} // namespace veko
