#include "veko/win32/CThreadManager.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/threads/CThreadLocalStorage.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/messages/AlertableWait.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

P<IThreadManager>& win32::createThreadManagerSingleton(P<IThreadManager>& out) {
  return createSingletonFrom(out, &win32::createCThreadManager);
}

P<IThreadManager> getThreadManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IThreadManager>(&key, &win32::createThreadManagerSingleton);
}

namespace win32 {

namespace {

uint64_t currentTid() { return static_cast<uint64_t>(::syscall(SYS_gettid)); }

// Nice values standing for the seven priority levels.
int niceOfLevel(int32_t level) {
  static const int nice[7] = {19, 10, 5, 0, -5, -10, -20};
  return level >= 0 && level <= 6 ? nice[level] : 0;
}

} // namespace

CThreadImpl::CThreadImpl(const SThreadStart& s)
    : started(getSignalFactory()->createSignal()), finished(getSignalFactory()->createSignal()), startRecord(s) {
  if (startRecord.ownsOwner && startRecord.owner) startRecord.owner->addRef();
}

CThreadImpl::~CThreadImpl() {
  if (created && !joined) ::pthread_detach(handle);
  if (startRecord.ownsOwner && startRecord.owner) startRecord.owner->release();
}

void CThreadImpl::start() {
  getFactoryCreationMutex();
  addRef(); // the running thread's reference
  int rc = pthread_create(&handle, nullptr, &CThreadImpl::threadMain, this);
  created = rc == 0;
  if (rc != 0) {
    release();
    throwSystemError(errorFromErrno(rc), String::fromLatin1("Error creating thread (%ERRORDESC%)."), nullptr);
  }
  started->wait(-1);
}

void* CThreadImpl::threadMain(void* arg) {
  auto* self = static_cast<CThreadImpl*>(arg);
  self->threadId = currentTid();
  self->started->set();
  // An exception that escapes a thread's body must not end the process.
  try {
    if (self->startRecord.method) self->startRecord.method();
  } catch (const std::exception& e) {
    reportUnhandledException("thread", &e);
  } catch (...) {
    reportUnhandledException("thread", nullptr);
  }
  // A joiner must find the thread's thread-local objects already released.
  CThreadLocalStorageManager::callingThreadEnded();
  self->finished->set();
  self->release();
  return nullptr;
}

bool CThreadImpl::join(int32_t timeoutMs) {
  // A thread waiting for its own end would wait for ever.
  if (created && ::pthread_equal(handle, ::pthread_self())) return false;
  if (timeoutMs == 0) {
    finished->wait(-1);
  } else if (!finished->wait(timeoutMs)) {
    throw CError(String::fromLatin1("timeout for thread join reached"));
  }
  // What is left after the signal (releasing the record, thread-local
  // destructors) is short; once joined, nothing of the thread runs.
  std::lock_guard<std::mutex> guard(joinLock);
  if (created && !joined) joined = ::pthread_join(handle, nullptr) == 0;
  return true;
}

void CThreadImpl::setPriority(int32_t level) {
  int nice = niceOfLevel(level);
  if (::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) != 0) {
    // A thread that has already ended has no priority left to set.
    if (errno == ESRCH && finished->wait(0)) return;
    // Linux lets only privileged processes raise priority; such a thread
    // keeps running at normal priority rather than failing its owner.
    if ((errno == EACCES || errno == EPERM) && nice < 0) {
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), 0);
      return;
    }
    throw CError(String::fromLatin1("Error setting thread priority"));
  }
}

uint64_t CThreadImpl::getThreadId() { return threadId; }

P<IThread> CThreadManager::createThread(const SThreadStart& s) {
  P<CThreadImpl> thread(new CThreadImpl(s), adoptRef);
  thread->start();
  return thread;
}

void CThreadManager::yield(bool longer) {
  // Both are alertable waits: the waitable timers started on this thread
  // get their turn here.
  alertable::wait(longer ? 1 : 0);
}

void CThreadManager::sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint64_t CThreadManager::getCurrentThreadId() { return currentTid(); }

// The first thread of a Linux process has the process id as its thread id.
bool CThreadManager::isMainThread() { return currentTid() == static_cast<uint64_t>(::getpid()); }

P<CThreadManager>& createCThreadManager(P<CThreadManager>& out) { return createObject(out); }

} // namespace win32
} // namespace veko
