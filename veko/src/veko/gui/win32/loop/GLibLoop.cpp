#include "veko/gui/win32/loop/GLibLoop.h"

#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <cstdint>
#include <utility>
#include <vector>

#include "veko/system/ISystem.h"
#include "veko/win32/messages/AlertableWait.h"
#include "veko/win32/messages/LoopDriver.h"
#include "veko/win32/messages/MessageQueue.h"
#include "veko/win32/system/CSystem.h"

namespace veko::gui::win32 {

namespace messages = veko::win32::messages;
namespace alertable = veko::win32::alertable;
using veko::win32::CSystem;
using veko::win32::SMessage;

namespace {

// A flood of posts still lets GTK's own events in between its batches.
constexpr int MaxMessagesPerDispatch = 100;

struct SState {
  P<CSystem> system;
  gpointer wakeTag = nullptr;
  // The thread's alertable timers as polled now, and the binding count they
  // were taken at.
  std::vector<gpointer> timerTags;
  uint64_t timerGeneration = UINT64_MAX;
  std::vector<int> timerFds;
  bool timerExpired = false;
};

struct SQueueSource {
  GSource source;
  SState* state;
};

SState& stateOf(GSource* source) { return *reinterpret_cast<SQueueSource*>(source)->state; }

bool messageWaiting() {
  SMessage message;
  return messages::peekMessage(message, messages::SFilter{}, false);
}

// Follows the timers started and stopped on the thread since the last poll.
void syncTimers(GSource* source, SState& state) {
  uint64_t generation = alertable::getThreadTimerFds(state.timerFds);
  if (generation == state.timerGeneration) return;
  state.timerGeneration = generation;
  for (gpointer tag : state.timerTags) g_source_remove_unix_fd(source, tag);
  state.timerTags.clear();
  for (int fd : state.timerFds) state.timerTags.push_back(g_source_add_unix_fd(source, fd, G_IO_IN));
}

gboolean prepare(GSource* source, gint* timeout) {
  SState& state = stateOf(source);
  syncTimers(source, state);
  *timeout = -1;
  if (messageWaiting()) {
    *timeout = 0;
    return TRUE;
  }
  if (std::optional<std::chrono::steady_clock::time_point> due = messages::getNextTimerDue()) {
    auto left = *due - std::chrono::steady_clock::now();
    // Rounded up: a poll that ends early would find the timer not yet due.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    *timeout = static_cast<gint>(std::clamp<int64_t>(ms, 0, INT_MAX));
  }
  return FALSE;
}

gboolean check(GSource* source) {
  SState& state = stateOf(source);
  // Cleared before the queue is looked at: a post after this wakes the next poll.
  if (g_source_query_unix_fd(source, state.wakeTag) & G_IO_IN) messages::clearWake();
  for (gpointer tag : state.timerTags) {
    if (g_source_query_unix_fd(source, tag) & G_IO_IN) state.timerExpired = true;
  }
  return state.timerExpired || messageWaiting();
}

gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
  SState& state = stateOf(source);
  // Held for the dispatch: a handler may uninstall the loop.
  P<CSystem> system = state.system;
  if (state.timerExpired) {
    state.timerExpired = false;
    alertable::wait(0);
  }
  for (int i = 0; i < MaxMessagesPerDispatch && system->dispatchQueuedMessage(); ++i) {
  }
  return G_SOURCE_CONTINUE;
}

void finalize(GSource* source) {
  delete reinterpret_cast<SQueueSource*>(source)->state;
  reinterpret_cast<SQueueSource*>(source)->state = nullptr;
}

GSourceFuncs queueSourceFuncs = {prepare, check, dispatch, finalize, nullptr, nullptr};

class CGLibDriver : public messages::ILoopDriver {
public:
  bool iterate(bool mayBlock) override { return g_main_context_iteration(nullptr, mayBlock ? TRUE : FALSE) != FALSE; }
};

struct SInstalled {
  GSource* source = nullptr;
  CGLibDriver driver;
};

thread_local SInstalled installed;

} // namespace

bool installGLibLoop(CSystem* system) {
  if (installed.source) return false;
  P<CSystem> target(system);
  if (!target) {
    P<ISystem> root = getSystem();
    target = P<CSystem>(dynamic_cast<CSystem*>(root.get()));
    if (!target) return false;
  }
  GSource* source = g_source_new(&queueSourceFuncs, sizeof(SQueueSource));
  auto* queueSource = reinterpret_cast<SQueueSource*>(source);
  queueSource->state = new SState();
  queueSource->state->system = target;
  queueSource->state->wakeTag = g_source_add_unix_fd(source, messages::getWakeFd(), G_IO_IN);
  g_source_set_name(source, "veko message queue");
  // A message handler may run a nested loop (a modal dialog) that must go on
  // taking messages.
  g_source_set_can_recurse(source, TRUE);
  g_source_attach(source, nullptr);
  installed.source = source;
  messages::setLoopDriver(&installed.driver);
  return true;
}

void uninstallGLibLoop() {
  if (!installed.source) return;
  messages::setLoopDriver(nullptr);
  GSource* source = std::exchange(installed.source, nullptr);
  g_source_destroy(source);
  g_source_unref(source);
}

bool isGLibLoopInstalled() { return installed.source != nullptr; }

} // namespace veko::gui::win32
