// A call made from a worker thread on the GUI thread, which iterates the
// default GLib main context: a message posted to a message window of the GUI
// thread, dispatched through the queue's GLib source, against
// g_main_context_invoke of the same call (GLib's own idle source per call).
//
// The GUI thread holds the context throughout, so GLib's invoke never runs
// the call on the worker. Each iteration asks the worker for a batch of
// calls and iterates the context until they have all run: batch 1 is a
// round trip, batch 64 a burst.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "veko/gui/win32/loop/GLibLoop.h"
#include "veko/win32/messages/CMessageWindow.h"
#include "veko/win32/system/CSystem.h"

namespace {

using veko::P;
using veko::win32::CMessageWindow;

std::atomic<int64_t> calls{0};

void theCall() { calls.fetch_add(1, std::memory_order_relaxed); }

class CCallListener : public veko::CObject, public virtual CMessageWindow::IMessageListener {
public:
  void onMessage(uint32_t, veko::win32::WPARAM, veko::win32::LPARAM) override { theCall(); }
};

// A worker that sends `batch` calls each time it is asked.
template <class Send>
class CWorker {
public:
  CWorker(int64_t batch, Send send)
      : thread([this, batch, send] {
          for (;;) {
            {
              // A plain wait: a spinning worker would take the core the
              // GUI thread needs.
              std::unique_lock<std::mutex> lock(mutex);
              wake.wait(lock, [this] { return stop || asks > 0; });
              if (stop) return;
              --asks;
            }
            for (int64_t i = 0; i < batch; ++i) send();
          }
        }) {}
  ~CWorker() {
    {
      std::lock_guard<std::mutex> guard(mutex);
      stop = true;
    }
    wake.notify_one();
    thread.join();
  }
  void ask() {
    {
      std::lock_guard<std::mutex> guard(mutex);
      ++asks;
    }
    wake.notify_one();
  }

private:
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  int asks = 0;
  std::thread thread;
};

void runOnGUIThread(benchmark::State& state, auto send) {
  const int64_t batch = state.range(0);
  g_main_context_acquire(nullptr);
  {
    CWorker worker(batch, send);
    for (auto _ : state) {
      int64_t target = calls.load() + batch;
      worker.ask();
      while (calls.load(std::memory_order_relaxed) < target) g_main_context_iteration(nullptr, TRUE);
    }
  }
  g_main_context_release(nullptr);
  state.SetItemsProcessed(state.iterations() * batch);
}

void BM_GUICall_MessageQueueSource(benchmark::State& state) {
  P<veko::win32::CSystem> system = veko::makeP<veko::win32::CSystem>();
  system->getWorkerTimer()->stop();
  veko::gui::win32::installGLibLoop(system.get());
  P<CMessageWindow> window;
  CMessageWindow::create(window);
  P<CCallListener> listener = veko::makeP<CCallListener>();
  window->addListener(listener.get());
  runOnGUIThread(state, [window] { window->postMessage(veko::win32::WM_USER, 0, 0); });
  window->removeListener(listener.get());
  veko::gui::win32::uninstallGLibLoop();
}
BENCHMARK(BM_GUICall_MessageQueueSource)->Arg(1)->Arg(64)->UseRealTime();

void BM_GUICall_GMainContextInvoke(benchmark::State& state) {
  runOnGUIThread(state, [] {
    g_main_context_invoke(
        nullptr,
        [](gpointer) -> gboolean {
          theCall();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  });
}
BENCHMARK(BM_GUICall_GMainContextInvoke)->Arg(1)->Arg(64)->UseRealTime();

} // namespace
