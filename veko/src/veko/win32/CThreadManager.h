#pragma once

#include <pthread.h>

#include <mutex>

#include "veko/base/CObject.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"

namespace veko::win32 {

// A running worker thread. While it runs it holds a reference to itself, so
// releasing every outside reference lets it run to its end.
class CThreadImpl : public CObject, public virtual IThread {
public:
  explicit CThreadImpl(const SThreadStart& start);
  ~CThreadImpl() override;

  // Starts the thread; throws when it cannot.
  void start();

  bool join(int32_t timeoutMs) override;
  void setPriority(int32_t level) override;
  uint64_t getThreadId() override;

private:
  static void* threadMain(void* self);

  P<ISignal> started;
  P<ISignal> finished;
  SThreadStart startRecord;
  pthread_t handle{};
  uint64_t threadId = 0;
  // A joined thread has left even its exit path; one never joined is
  // detached when its record goes.
  std::mutex joinLock;
  bool created = false;
  bool joined = false;
};

class CThreadManager : public CObject, public virtual IThreadManager {
public:
  P<IThread> createThread(const SThreadStart& start) override;
  void yield(bool alertable) override;
  void sleep(uint32_t ms) override;
  uint64_t getCurrentThreadId() override;
  bool isMainThread() override;
};

} // namespace veko::win32
