#include "veko/win32/CMutexFactory.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/win32/RuntimeFolder.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

namespace win32 {

// Called by the singleton registry's constructor and by getMutexFactory,
// each keeping its own: the registry needs mutexes before it holds anything.
P<IMutexFactory>& createMutexFactorySingleton(P<IMutexFactory>& out) {
  return createSingletonFrom(out, &createCMutexFactory);
}

P<CMutexFactory>& createCMutexFactory(P<CMutexFactory>& out) { return createObject(out); }

// ---- process-local mutex ----

void CMutexImpl::lock() { mutex.lock(); }
void CMutexImpl::unlock() { mutex.unlock(); }
bool CMutexImpl::tryLock(uint32_t timeoutMs) {
  if (timeoutMs == 0) return mutex.try_lock();
  // Waits in pthread_mutex_clocklock on the monotonic clock. ThreadSanitizer
  // (GCC 12, LLVM 14) does not intercept that call, so it misses the lock
  // taken here and reports the matching unlock as of an unlocked mutex.
  return mutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

// ---- named mutex ----

// One state per name and process: every CGlobalMutexImpl of a name shares
// it, as every handle of a named mutex reaches one kernel object.
struct NamedMutexState {
  std::mutex guard;
  std::condition_variable released;
  std::thread::id owner;
  int depth = 0;
  int fd = -1;
  pid_t pid = 0;
  ~NamedMutexState() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {

std::mutex& registryGuard() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::map<std::string, std::weak_ptr<NamedMutexState>>& namedMutexRegistry() {
  static auto* r = new std::map<std::string, std::weak_ptr<NamedMutexState>>;
  return *r;
}

// Held named mutexes of this thread; a thread that ends gives them up.
struct HeldByThread {
  std::vector<std::shared_ptr<NamedMutexState>> held;
  ~HeldByThread() {
    for (auto& s : held) {
      std::lock_guard<std::mutex> lock(s->guard);
      if (s->owner == std::this_thread::get_id()) {
        s->depth = 0;
        s->owner = std::thread::id();
        ::flock(s->fd, LOCK_UN);
        s->released.notify_one();
      }
    }
  }
};
thread_local HeldByThread heldByThread;

void forgetHeld(const std::shared_ptr<NamedMutexState>& s) {
  auto& v = heldByThread.held;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (*it == s) {
      v.erase(it);
      return;
    }
  }
}

std::shared_ptr<NamedMutexState> openNamed(const std::string& name) {
  std::lock_guard<std::mutex> lock(registryGuard());
  auto& r = namedMutexRegistry();
  if (auto existing = r[name].lock(); existing && existing->pid == getpid()) return existing;
  std::string path = getPrivateRuntimeFolder() + "/mutex-" + toFileNameComponent(name);
  // A link planted at the name is not followed: the lock file is ours alone.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  auto state = std::make_shared<NamedMutexState>();
  state->fd = fd;
  state->pid = getpid();
  r[name] = state;
  return state;
}

using Clock = std::chrono::steady_clock;

// Takes the lock file; polls until the deadline (none: blocks).
bool takeFileLock(int fd, const Clock::time_point* deadline) {
  if (!deadline) {
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= *deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// lock and tryLock in one: `deadline` null waits without limit.
bool acquire(const std::shared_ptr<NamedMutexState>& s, const Clock::time_point* deadline) {
  std::unique_lock<std::mutex> lock(s->guard);
  auto me = std::this_thread::get_id();
  if (s->owner == me) {
    ++s->depth;
    return true;
  }
  auto free = [&] { return s->owner == std::thread::id(); };
  if (deadline) {
    if (!s->released.wait_until(lock, *deadline, free)) return false;
  } else {
    s->released.wait(lock, free);
  }
  s->owner = me;
  s->depth = 1;
  lock.unlock();
  bool taken = takeFileLock(s->fd, deadline);
  lock.lock();
  if (!taken) {
    s->owner = std::thread::id();
    s->depth = 0;
    s->released.notify_one();
    return false;
  }
  heldByThread.held.push_back(s);
  return true;
}

} // namespace

CGlobalMutexImpl::CGlobalMutexImpl(const String& n) : state(openNamed(n.toStdString())), name(n) {
  if (!state) throw CException(String::fromLatin1("Error createing global mutex ") + name, String());
}

CGlobalMutexImpl::~CGlobalMutexImpl() = default;

void CGlobalMutexImpl::lock() {
  if (!acquire(state, nullptr)) throw CException(String::fromLatin1("Error locking global mutex ") + name, String());
}

bool CGlobalMutexImpl::tryLock(uint32_t timeoutMs) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  return acquire(state, &deadline);
}

void CGlobalMutexImpl::unlock() {
  std::lock_guard<std::mutex> lock(state->guard);
  if (state->owner != std::this_thread::get_id() || state->depth == 0) return;
  if (--state->depth == 0) {
    ::flock(state->fd, LOCK_UN);
    state->owner = std::thread::id();
    forgetHeld(state);
    state->released.notify_one();
  }
}

// ---- factory ----

P<IMutex> CMutexFactory::createMutex() { return P<IMutex>(new CMutexImpl(), adoptRef); }

P<IMutex> CMutexFactory::createGlobalMutex(const String& name) {
  return P<IMutex>(new CGlobalMutexImpl(name), adoptRef);
}

} // namespace win32
} // namespace veko
