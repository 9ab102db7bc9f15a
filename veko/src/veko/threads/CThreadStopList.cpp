#include "veko/threads/CThreadStopList.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace veko {

namespace {

struct SEntry {
  void* owner;
  CThreadStopList::StopFunction stop;
  bool stopping = false;
  pthread_t stopper{};
};

// Nothing here has a destructor, and the list exists only while it holds
// owners: the exit path and a library being unloaded find it as it is.
pthread_mutex_t listLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t listChanged = PTHREAD_COND_INITIALIZER;
std::vector<SEntry>* entries = nullptr;
bool exitHookAdded = false;

class CListLock {
public:
  CListLock() { ::pthread_mutex_lock(&listLock); }
  ~CListLock() { ::pthread_mutex_unlock(&listLock); }
  CListLock(const CListLock&) = delete;
  CListLock& operator=(const CListLock&) = delete;
};

std::vector<SEntry>::iterator findOwner(void* owner) {
  return std::find_if(entries->begin(), entries->end(), [&](const SEntry& e) { return e.owner == owner; });
}

void dropIfEmpty() {
  if (entries && entries->empty()) {
    delete entries;
    entries = nullptr;
  }
}

void stopAtExit() { CThreadStopList::stopAll(); }

} // namespace

void CThreadStopList::add(void* owner, StopFunction stop) {
  CListLock guard;
  if (!entries) entries = new std::vector<SEntry>();
  if (findOwner(owner) != entries->end()) return;
  entries->push_back(SEntry{owner, stop});
  // Registered after the registry and whatever the first thread needed were
  // made, so it runs before they are torn down.
  if (!exitHookAdded) exitHookAdded = std::atexit(&stopAtExit) == 0;
}

void CThreadStopList::remove(void* owner) {
  CListLock guard;
  if (!entries) return;
  auto it = findOwner(owner);
  // One the exit path is stopping is taken out when that stop is over.
  if (it == entries->end() || it->stopping) return;
  entries->erase(it);
  dropIfEmpty();
}

void CThreadStopList::removeBeforeDestruction(void* owner) {
  CListLock guard;
  while (entries) {
    auto it = findOwner(owner);
    if (it == entries->end()) return;
    if (!it->stopping) {
      entries->erase(it);
      dropIfEmpty();
      return;
    }
    // Destroyed from inside the stop that the exit path runs: nothing to wait for.
    if (::pthread_equal(it->stopper, ::pthread_self())) return;
    ::pthread_cond_wait(&listChanged, &listLock);
  }
}

void CThreadStopList::stopAll() {
  CListLock guard;
  while (entries) {
    auto it = std::find_if(entries->rbegin(), entries->rend(), [](const SEntry& e) { return !e.stopping; });
    if (it == entries->rend()) return;
    it->stopping = true;
    it->stopper = ::pthread_self();
    SEntry entry = *it;
    // Stopped without the lock: the thread may enter or leave owners itself.
    ::pthread_mutex_unlock(&listLock);
    entry.stop(entry.owner);
    ::pthread_mutex_lock(&listLock);
    if (entries) {
      entries->erase(std::remove_if(entries->begin(), entries->end(),
                                    [&](const SEntry& e) { return e.owner == entry.owner && e.stopping; }),
                     entries->end());
      dropIfEmpty();
    }
    ::pthread_cond_broadcast(&listChanged);
  }
}

} // namespace veko
