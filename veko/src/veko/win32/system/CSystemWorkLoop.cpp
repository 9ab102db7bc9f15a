#include "veko/win32/system/CSystem.h"

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/system/IAction.h"

namespace veko::win32 {

namespace {

// The wake-up message of requestQuit: it means nothing to the window and
// only ends a wait for the next message.
constexpr uint32_t WakeUpMessage = WM_USER + 333;

// Gives up one level of the system mutex for a scope, taking it back on
// every way out.
class CMutexRelease {
public:
  explicit CMutexRelease(IMutex* m) : mutex(m) { mutex->unlock(); }
  ~CMutexRelease() { mutex->lock(); }
  CMutexRelease(const CMutexRelease&) = delete;
  CMutexRelease& operator=(const CMutexRelease&) = delete;

private:
  IMutex* mutex;
};

// A job of the cycle that throws is reported and the cycle goes on, as the
// worker manager does for its workers.
template <class Job>
void runReported(const char* where, Job&& job) {
  try {
    job();
  } catch (const std::exception& e) {
    reportUnhandledException(where, &e);
  } catch (...) {
    reportUnhandledException(where, nullptr);
  }
}

} // namespace

// ---- IWorker and IWorkerManager ----

void CSystem::work() {
  int32_t handled = 0;
  {
    CMutexLock guard(mutex);
    // Newest first; a worker may remove others, so the index is checked
    // against the count as it stands.
    for (int32_t i = getWorkerCount() - 1; i >= 0; --i) {
      if (i >= getWorkerCount()) continue;
      PFrail<IWorker> worker = getWorkerAt(i);
      if (!worker) continue;
      P<IWorker> keep(worker.get());
      CMutexRelease unlocked(mutex.get());
      runReported("worker", [&] { keep->work(); });
    }
  }

  SMessage message;
  while (messages::peekMessage(message, messages::SFilter{}, true)) {
    handlePeekedMessage(message);
    ++handled;
  }

  CObjectList::CSnapshot callbacks;
  {
    CMutexLock guard(mutex);
    while (postedActions->getCount() > 0) {
      P<IAction> action(castTo<IAction>(postedActions->getAt(0)));
      postedActions->removeAt(0);
      {
        CMutexRelease unlocked(mutex.get());
        if (action) runReported("posted action", [&] { action->run(); });
      }
      ++handled;
    }
    if (handled > 0) callbacks = workDoneCallbacks.snapshot();
  }
  // Mended: the callbacks run after the system mutex is given up, so one
  // that waits for another thread cannot dead-lock against it.
  runReported("work-done callback", [&] { callbacks.callAll(); });
}

int32_t CSystem::getInterval() {
  CMutexLock guard(mutex);
  return innerManager.getInterval();
}

void CSystem::setManager(IWorkerManager* manager) {
  CMutexLock guard(mutex);
  innerManager.setManager(manager);
}

void CSystem::detach(IWorkerManager* manager) {
  CMutexLock guard(mutex);
  innerManager.detach(manager);
}

void CSystem::addWorker(IWorker* worker) {
  CMutexLock guard(mutex);
  CWorkerManager::addWorker(worker);
}

void CSystem::addWorkerOwned(IWorker* worker) {
  CMutexLock guard(mutex);
  CWorkerManager::addWorkerOwned(worker);
}

void CSystem::removeWorker(IWorker* worker) {
  CMutexLock guard(mutex);
  CWorkerManager::removeWorker(worker);
}

void CSystem::updateInterval(IWorker*) {
  CMutexLock guard(mutex);
  if (workerTimer) workerTimer->setInterval(getWorkerTimerPeriod(getInterval()));
}

void CSystem::onTimer(CWindowTimer*) { work(); }

int32_t CSystem::getWorkerTimerPeriod(int32_t interval) {
  if (interval == 0) return 100;
  if (interval < 20) return 20;
  return interval;
}

// ---- the worker timer ----

// Called with the system mutex held.
void CSystem::startWorkerTimer() {
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  P<CWindowTimer> timer;
  CWindowTimer::create(timer, window->getHandle());
  timer->addListener(static_cast<CWindowTimer::ITimerListener*>(this));
  timer->setInterval(getWorkerTimerPeriod(getInterval()));
  timer->start();
  messageWindow = window;
  workerTimer = timer;
}

// Called with the system mutex held.
void CSystem::stopWorkerTimer() {
  if (workerTimer) {
    workerTimer->stop();
    workerTimer->removeListener(static_cast<CWindowTimer::ITimerListener*>(this));
    workerTimer = nullptr;
  }
  messageWindow = nullptr;
}

void CSystem::setWorkerTimerEnabled(bool enabled) {
  CMutexLock guard(mutex);
  stopWorkerTimer();
  workerTimerEnabled = enabled;
  if (enabled) startWorkerTimer();
}

P<CWindowTimer> CSystem::getWorkerTimer() {
  CMutexLock guard(mutex);
  return workerTimer;
}

P<CMessageWindow> CSystem::getMessageWindow() {
  CMutexLock guard(mutex);
  return messageWindow;
}

// ---- messages ----

void CSystem::addMessageHandler(IWin32SystemMessageHandler* handler) { messageHandlers.add(handler); }

bool CSystem::removeMessageHandler(IWin32SystemMessageHandler* handler) { return messageHandlers.remove(handler); }

bool CSystem::dispatchToMessageHandlers(SMessage* message) {
  return offerNewestFirst(messageHandlers,
                          [message](IWin32SystemMessageHandler* handler) { return handler->handleMessage(message); });
}

// TranslateMessage has no counterpart: the queue carries no keyboard input.
void CSystem::handlePeekedMessage(SMessage& message) {
  if (message.message == WM_QUIT) requestQuit();
  if (!dispatchToMessageHandlers(&message)) messages::dispatchMessage(message);
}

void CSystem::handleWaitedMessage(SMessage& message, int32_t r) {
  if (r == -1) return;
  if (dispatchToMessageHandlers(&message)) return;
  messages::dispatchMessage(message);
  if (r == 0) requestQuit();
}

CObjectList& CSystem::getWorkDoneCallbacks() { return workDoneCallbacks; }

void CSystem::runIdleJobs() {
  // Mended: callbacks and idle listeners run without the system mutex,
  // on copies of their lists taken under it.
  CObjectList::CSnapshot callbacks;
  std::vector<P<IWorkLoopListener>> listeners;
  {
    CMutexLock again(mutex);
    callbacks = workDoneCallbacks.snapshot();
    for (int32_t i = 0; i < workLoopListeners.getCount(); ++i) {
      if (PFrail<IWorkLoopListener> listener = workLoopListeners.getAt(i)) listeners.emplace_back(listener.get());
    }
  }
  runReported("work-done callback", [&] { callbacks.callAll(); });
  for (const P<IWorkLoopListener>& listener : listeners) runReported("idle listener", [&] { listener->onIdle(); });
}

// The driver's source dispatches the queue; idle jobs run when an iteration
// that may not wait finds nothing to do.
void CSystem::runDrivenWorkLoop(messages::ILoopDriver& driver) {
  CMutexLock guard(mutex);
  while (!quitRequested.load()) {
    bool idleMode = !workDoneCallbacks.isEmpty() || workLoopListeners.getCount() > 0;
    CMutexRelease unlocked(mutex.get());
    if (idleMode) {
      if (driver.iterate(false)) continue;
      runIdleJobs();
      if (quitRequested.load()) continue;
    }
    driver.iterate(true);
  }
}

bool CSystem::dispatchQueuedMessage() {
  SMessage message;
  if (!messages::peekMessage(message, messages::SFilter{}, true)) return false;
  handlePeekedMessage(message);
  return true;
}

void CSystem::runWorkLoop() {
  if (messages::ILoopDriver* driver = messages::getLoopDriver()) {
    runDrivenWorkLoop(*driver);
    return;
  }
  CMutexLock guard(mutex);
  while (!quitRequested.load()) {
    bool idleMode = !workDoneCallbacks.isEmpty() || workLoopListeners.getCount() > 0;
    CMutexRelease unlocked(mutex.get());
    SMessage message;
    if (!idleMode) {
      int32_t r = messages::getMessage(message);
      handleWaitedMessage(message, r);
      continue;
    }
    if (messages::peekMessage(message, messages::SFilter{}, true)) {
      handlePeekedMessage(message);
      continue;
    }
    runIdleJobs();
    int32_t r = messages::getMessage(message);
    handleWaitedMessage(message, r);
  }
}

void CSystem::waitAndDispatchMessage() {
  // On the GUI thread one blocking iteration of its loop, whose source
  // dispatches the queue.
  if (messages::ILoopDriver* driver = messages::getLoopDriver()) {
    driver->iterate(true);
    return;
  }
  SMessage message;
  int32_t r = messages::getMessage(message);
  CMutexLock guard(mutex);
  handleWaitedMessage(message, r);
}

bool CSystem::dispatchPendingMessage() {
  CMutexLock guard(mutex);
  SMessage message;
  if (!messages::peekMessage(message, messages::SFilter{}, true)) return false;
  handlePeekedMessage(message);
  return true;
}

// ---- actions and the quit request ----

void CSystem::postAction(IAction* action) {
  // Mended: a null action is refused here rather than found by a cycle.
  if (!action) throw CInvalidArgError(String::fromLatin1("action"), String::fromLatin1("postAction"), this);
  CMutexLock guard(mutex);
  postedActions->add(action);
}

void CSystem::requestQuit() {
  CMutexLock guard(mutex);
  quitRequested.exchange(true);
  if (messageWindow) messageWindow->postMessage(WakeUpMessage, 0, 0);
}

bool CSystem::isQuitRequested() {
  CMutexLock guard(mutex);
  return quitRequested.load();
}

void CSystem::setExitCode(int32_t code) {
  CMutexLock guard(mutex);
  exitCode = code;
}

int32_t CSystem::getExitCode() {
  CMutexLock guard(mutex);
  return exitCode;
}

// ---- work-loop listeners ----

void CSystem::addWorkLoopListener(IWorkLoopListener* listener) { workLoopListeners.add(listener); }

void CSystem::addWorkLoopListenerOwned(IWorkLoopListener* listener) { workLoopListeners.addOwned(listener); }

bool CSystem::removeWorkLoopListener(IWorkLoopListener* listener) { return workLoopListeners.remove(listener); }

} // namespace veko::win32
