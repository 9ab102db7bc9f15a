#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"
#include "veko/threads/IThreadLocalStorage.h"

namespace veko {

// Objects only, kept in a list of (thread id, object) searched under a lock;
// meant for few threads. Items stay while the storage lives.
class CThreadLocalStorageThreadId : public CObject, public virtual IThreadLocalStorage {
public:
  class CThreadLocalItem : public CObject {
  public:
    CThreadLocalItem(uint64_t threadId, IBase* object) : threadId(threadId), object(object) {}
    uint64_t threadId;
    P<IBase> object;
  };

  CThreadLocalStorageThreadId();

  // Throw CMethodNotImplementedError: this storage holds objects only.
  void setValue(int32_t value) override;
  int32_t getValue() override;
  void setObject(IBase* object) override;
  IBase* getObject() override;

private:
  P<IMutex> lock;
  std::vector<P<CThreadLocalItem>> items;
};

} // namespace veko
