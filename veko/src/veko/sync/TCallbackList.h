#pragma once

#include <functional>
#include <list>

#include "veko/sync/IMutex.h"

namespace veko {

// Mutex-guarded list of callables through which platform objects tell their
// listeners. The lock is held while the callables run: a callable must not
// change the same list.
template <class Arg>
class TCallbackList {
public:
  using Callback = std::function<void(Arg*)>;

  TCallbackList() : lock(createMutex()) {}
  ~TCallbackList() { clear(); }
  TCallbackList(const TCallbackList&) = delete;
  TCallbackList& operator=(const TCallbackList&) = delete;

  void add(Callback callback) {
    CMutexLock guard(lock);
    callbacks.push_back(std::move(callback));
  }
  // An empty callable raises std::bad_function_call.
  void callAll(Arg* arg) {
    CMutexLock guard(lock);
    for (auto& callback : callbacks) callback(arg);
  }
  void clear() {
    CMutexLock guard(lock);
    callbacks.clear();
  }
  size_t size() {
    CMutexLock guard(lock);
    return callbacks.size();
  }

private:
  std::list<Callback> callbacks;
  P<IMutex> lock;
};

} // namespace veko
