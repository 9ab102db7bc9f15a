#include "veko/log/CLogManager.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/log/UnhandledExceptionLog.h"
#include "veko/sync/IMutex.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

namespace {

// The manager that unhandled-exception reports reach. The mutex is never
// destroyed: reports may arrive while static objects are torn down.
std::recursive_timed_mutex& liveManagerMutex() {
  static auto* mutex = new std::recursive_timed_mutex();
  return *mutex;
}
CLogManager* liveManager = nullptr;

} // namespace

P<CLogManager>& createCLogManager(P<CLogManager>& out) { return createObject(out); }

P<ILogManager>& win32::createLogManagerSingleton(P<ILogManager>& out) {
  return createSingletonFrom(out, &createCLogManager);
}

P<ILogManager> getLogManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<ILogManager>(&key, &win32::createLogManagerSingleton);
}

CLogManager::CLogManager() : lock(createMutex()) {
  std::lock_guard<std::recursive_timed_mutex> guard(liveManagerMutex());
  if (!liveManager) liveManager = this;
}

CLogManager::~CLogManager() {
  // Waits for a report that is using this manager right now.
  std::lock_guard<std::recursive_timed_mutex> guard(liveManagerMutex());
  if (liveManager == this) liveManager = nullptr;
}

void CLogManager::setLevel(LogLevel l) {
  CMutexLock guard(lock);
  level = l;
}

LogLevel CLogManager::getLevel() {
  CMutexLock guard(lock);
  return level;
}

void CLogManager::snapshot(const String& component, std::vector<P<ILog>>& out) {
  if (!component.isEmpty()) {
    auto it = components.find(component);
    if (it != components.end()) out.insert(out.end(), it->second.rbegin(), it->second.rend());
  }
  out.insert(out.end(), allComponents.rbegin(), allComponents.rend());
}

void CLogManager::setFormat(const String& component, const String& lineTemplate) {
  std::vector<P<ILog>> sinks;
  {
    CMutexLock guard(lock);
    snapshot(component, sinks);
  }
  for (const P<ILog>& sink : sinks) sink->setFormat(component, lineTemplate);
}

void CLogManager::log(LogLevel l, const String& component, const String& text, int64_t time) {
  dispatch(l, component, text, time);
}

int32_t CLogManager::dispatch(LogLevel l, const String& component, const String& text, int64_t time) {
  std::vector<P<ILog>> sinks;
  {
    CMutexLock guard(lock);
    if (l < level) return 0;
    snapshot(component, sinks);
  }
  int32_t delivered = 0;
  for (const P<ILog>& sink : sinks) {
    try {
      sink->log(l, component, text, time);
      ++delivered;
    } catch (const std::exception& e) {
      // Logging must never fail the code that logs; the first failure of a
      // sink goes to stderr so that it is not lost without a trace.
      if (!sinkFailureReported.exchange(true)) std::fprintf(stderr, "veko: a log sink failed: %s\n", e.what());
    } catch (...) {
      if (!sinkFailureReported.exchange(true)) std::fprintf(stderr, "veko: a log sink failed\n");
    }
  }
  return delivered;
}

void CLogManager::addLog(const String& component, const P<ILog>& sink) {
  if (!sink) return;
  CMutexLock guard(lock);
  if (component.isEmpty()) allComponents.push_back(sink);
  else components[component].push_back(sink);
}

void CLogManager::removeLog(const String& component, ILog* sink) {
  P<ILog> removed;  // released after the lock, in case its destructor logs
  CMutexLock guard(lock);
  std::vector<P<ILog>>* list = &allComponents;
  auto entry = components.end();
  if (!component.isEmpty()) {
    entry = components.find(component);
    if (entry == components.end()) return;
    list = &entry->second;
  }
  for (auto it = list->rbegin(); it != list->rend(); ++it) {
    if (it->get() == sink) {
      removed = *it;
      list->erase(std::next(it).base());
      break;
    }
  }
  if (entry != components.end() && entry->second.empty()) components.erase(entry);
}

bool logUnhandledException(const char* where, const char* what) noexcept {
  try {
    std::unique_lock<std::recursive_timed_mutex> guard(liveManagerMutex(), std::defer_lock);
    // A manager busy for longer is left alone: the report goes to stderr.
    if (!guard.try_lock_for(std::chrono::milliseconds(200))) return false;
    if (!liveManager) return false;
    String text = String::fromLiteral("Unhandled exception in ") + String(where ? where : "unknown place") +
                  String::fromLiteral(": ") + String(what ? what : "unknown");
    return liveManager->dispatch(LogError, String::fromLiteral("veko"), text, -1) > 0;
  } catch (...) {
    return false;
  }
}

} // namespace veko
