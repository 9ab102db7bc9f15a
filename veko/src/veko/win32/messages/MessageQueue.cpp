#include "veko/win32/messages/MessageQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "veko/base/P.h"
#include "veko/win32/messages/CMessageWindow.h"

namespace veko::win32::messages {

namespace {

using Clock = std::chrono::steady_clock;

// The shortest timer period, as USER_TIMER_MINIMUM.
constexpr uint32_t MinimumTimerInterval = 10;

struct STimer {
  WindowHandle window;
  uintptr_t id;
  uint32_t interval;
  Clock::time_point due;
};

struct SThreadQueue {
  SThreadQueue() = default;
  SThreadQueue(const SThreadQueue&) = delete;
  SThreadQueue& operator=(const SThreadQueue&) = delete;
  ~SThreadQueue() {
    if (wakeFd >= 0) ::close(wakeFd);
  }

  // Called after a change made under the mutex, best without it held, so
  // that the woken thread does not wait for it: wakes getMessage and the
  // loop polling the wake descriptor.
  void wakeUp() {
    wake.notify_all();
    int fd = wakeFd.load(std::memory_order_acquire);
    if (fd >= 0) ::eventfd_write(fd, 1);
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<SMessage> posted;
  std::vector<STimer> timers;
  bool quitPosted = false;
  int32_t quitCode = 0;
  // -1 until a loop of the thread asks for it; made under the mutex.
  std::atomic<int> wakeFd{-1};
};

struct SWindowEntry {
  std::shared_ptr<SThreadQueue> queue;
  CMessageWindow* object;
};

// Windows outlive no process, but a post from a static destructor may come
// late: the table is never torn down.
struct SWindowTable {
  std::mutex mutex;
  std::unordered_map<WindowHandle, SWindowEntry> windows;
  WindowHandle next = 1;
};

SWindowTable& windowTable() {
  static SWindowTable* table = new SWindowTable();
  return *table;
}

const std::shared_ptr<SThreadQueue>& threadQueue() {
  thread_local std::shared_ptr<SThreadQueue> queue = std::make_shared<SThreadQueue>();
  return queue;
}

uint64_t nowMillis() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

bool inRange(uint32_t message, const SFilter& filter) {
  if (filter.first == 0 && filter.last == 0) return true;
  return message >= filter.first && message <= filter.last;
}

bool passes(const SMessage& m, const SFilter& filter) {
  if (filter.window != NoWindow && m.window != filter.window) return false;
  return inRange(m.message, filter);
}

// False when the filter names a window that is not the calling thread's.
bool filterIsValid(const SFilter& filter) {
  if (filter.window == NoWindow) return true;
  SWindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.windows.find(filter.window);
  return it != table.windows.end() && it->second.queue == threadQueue();
}

// Looks for a message under the queue's lock, in the order of the Windows
// queue: posted messages, then the quit request, then due timers.
std::optional<SMessage> take(SThreadQueue& q, const SFilter& filter, bool remove, Clock::time_point now) {
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!passes(*it, filter)) continue;
    SMessage m = *it;
    if (remove) q.posted.erase(it);
    return m;
  }
  if (q.quitPosted) {
    // The quit request passes every filter, as GetMessage's does.
    SMessage m;
    m.message = WM_QUIT;
    m.wParam = static_cast<WPARAM>(static_cast<uint32_t>(q.quitCode));
    m.time = nowMillis();
    if (remove) q.quitPosted = false;
    return m;
  }
  if (!inRange(WM_TIMER, filter)) return std::nullopt;
  STimer* best = nullptr;
  for (STimer& t : q.timers) {
    if (filter.window != NoWindow && t.window != filter.window) continue;
    if (t.due > now) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return std::nullopt;
  SMessage m;
  m.window = best->window;
  m.message = WM_TIMER;
  m.wParam = best->id;
  m.time = nowMillis();
  // One tick stands for every interval that passed since the last one.
  if (remove) best->due = now + std::chrono::milliseconds(best->interval);
  return m;
}

std::optional<Clock::time_point> nextTimerDue(const SThreadQueue& q, const SFilter& filter) {
  if (!inRange(WM_TIMER, filter)) return std::nullopt;
  std::optional<Clock::time_point> next;
  for (const STimer& t : q.timers) {
    if (filter.window != NoWindow && t.window != filter.window) continue;
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

} // namespace

WindowHandle createWindow(CMessageWindow* window) {
  SWindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  WindowHandle handle = table.next++;
  table.windows.emplace(handle, SWindowEntry{threadQueue(), window});
  return handle;
}

void destroyWindow(WindowHandle window) {
  SWindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.windows.find(window);
  if (it == table.windows.end()) return;
  std::shared_ptr<SThreadQueue> queue = it->second.queue;
  table.windows.erase(it);
  std::lock_guard<std::mutex> queueGuard(queue->mutex);
  std::erase_if(queue->posted, [window](const SMessage& m) { return m.window == window; });
  if (std::erase_if(queue->timers, [window](const STimer& t) { return t.window == window; }) > 0) queue->wakeUp();
}

CMessageWindow* getWindowObject(WindowHandle window) {
  SWindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.windows.find(window);
  if (it == table.windows.end() || it->second.queue != threadQueue()) return nullptr;
  return it->second.object;
}

bool postMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  SWindowTable& table = windowTable();
  std::shared_ptr<SThreadQueue> queue;
  {
    // The table stays locked while the message is queued, so that a window
    // destroyed meanwhile never finds a stale message of its own.
    std::lock_guard<std::mutex> guard(table.mutex);
    auto it = table.windows.find(window);
    if (it == table.windows.end()) return false;
    queue = it->second.queue;
    std::lock_guard<std::mutex> queueGuard(queue->mutex);
    queue->posted.push_back(SMessage{window, message, wParam, lParam, nowMillis()});
  }
  queue->wakeUp();
  return true;
}

void postQuitMessage(int32_t exitCode) {
  SThreadQueue& q = *threadQueue();
  {
    std::lock_guard<std::mutex> guard(q.mutex);
    q.quitPosted = true;
    q.quitCode = exitCode;
  }
  q.wakeUp();
}

int32_t getMessage(SMessage& message, const SFilter& filter) {
  if (!filterIsValid(filter)) return -1;
  SThreadQueue& q = *threadQueue();
  std::unique_lock<std::mutex> lock(q.mutex);
  for (;;) {
    if (std::optional<SMessage> m = take(q, filter, true, Clock::now())) {
      message = *m;
      return message.message == WM_QUIT ? 0 : 1;
    }
    if (std::optional<Clock::time_point> due = nextTimerDue(q, filter)) q.wake.wait_until(lock, *due);
    else q.wake.wait(lock);
  }
}

bool peekMessage(SMessage& message, const SFilter& filter, bool remove) {
  if (!filterIsValid(filter)) return false;
  SThreadQueue& q = *threadQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  std::optional<SMessage> m = take(q, filter, remove, Clock::now());
  if (!m) return false;
  message = *m;
  return true;
}

LRESULT dispatchMessage(const SMessage& message) {
  if (message.window == NoWindow) return 0;
  return CMessageWindow::windowProc(message.window, message.message, message.wParam, message.lParam);
}

LRESULT defWindowProc(WindowHandle, uint32_t, WPARAM, LPARAM) { return 0; }

namespace {

// The queue of a window; with `ownThreadOnly` only when it is the calling
// thread's.
std::shared_ptr<SThreadQueue> queueOf(WindowHandle window, bool ownThreadOnly) {
  SWindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.windows.find(window);
  if (it == table.windows.end()) return nullptr;
  if (ownThreadOnly && it->second.queue != threadQueue()) return nullptr;
  return it->second.queue;
}

} // namespace

uintptr_t setTimer(WindowHandle window, uintptr_t id, uint32_t intervalMs) {
  if (id == 0) return 0;
  std::shared_ptr<SThreadQueue> queue = queueOf(window, true);
  if (!queue) return 0;
  uint32_t interval = std::max(intervalMs, MinimumTimerInterval);
  std::lock_guard<std::mutex> guard(queue->mutex);
  Clock::time_point due = Clock::now() + std::chrono::milliseconds(interval);
  auto it = std::find_if(queue->timers.begin(), queue->timers.end(),
                         [&](const STimer& t) { return t.window == window && t.id == id; });
  if (it != queue->timers.end()) {
    it->interval = interval;
    it->due = due;
  } else {
    queue->timers.push_back(STimer{window, id, interval, due});
  }
  queue->wakeUp();
  return id;
}

// Any thread may stop a timer, so that a window released elsewhere goes
// quiet at once.
bool killTimer(WindowHandle window, uintptr_t id) {
  std::shared_ptr<SThreadQueue> queue = queueOf(window, false);
  if (!queue) return false;
  std::lock_guard<std::mutex> guard(queue->mutex);
  if (std::erase_if(queue->timers, [&](const STimer& t) { return t.window == window && t.id == id; }) == 0) return false;
  queue->wakeUp();
  return true;
}

int getWakeFd() {
  SThreadQueue& q = *threadQueue();
  std::lock_guard<std::mutex> guard(q.mutex);
  // What came before the descriptor existed is found by the poller's first
  // look at the queue.
  if (q.wakeFd < 0) q.wakeFd.store(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), std::memory_order_release);
  return q.wakeFd;
}

void clearWake() {
  int fd = threadQueue()->wakeFd.load(std::memory_order_acquire);
  eventfd_t count = 0;
  if (fd >= 0) ::eventfd_read(fd, &count);
}

std::function<void()> getThreadWaker() {
  return [queue = threadQueue()] { queue->wakeUp(); };
}

std::optional<std::chrono::steady_clock::time_point> getNextTimerDue() {
  SThreadQueue& q = *threadQueue();
  std::lock_guard<std::mutex> guard(q.mutex);
  return nextTimerDue(q, SFilter{});
}

} // namespace veko::win32::messages
