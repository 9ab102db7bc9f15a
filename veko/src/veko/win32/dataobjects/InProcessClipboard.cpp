#include "veko/win32/dataobjects/InProcessClipboard.h"

#include <atomic>
#include <mutex>

namespace veko::win32 {

namespace {

struct SClipboard {
  std::mutex lock;
  P<IDataObject> content;
};

// Lives until the process ends, as the system clipboard outlives it.
SClipboard& clipboard() {
  static auto* board = new SClipboard();
  return *board;
}

std::atomic<const SClipboardHook*> installedHook{nullptr};
// Set while this thread runs the hook: its own calls stay in process.
thread_local bool insideHook = false;

const SClipboardHook* hookToCall() { return insideHook ? nullptr : installedHook.load(std::memory_order_acquire); }

struct SInsideHook {
  SInsideHook() { insideHook = true; }
  ~SInsideHook() { insideHook = false; }
};

void store(IDataObject* dataObject) {
  P<IDataObject> incoming(dataObject);
  SClipboard& board = clipboard();
  {
    std::lock_guard<std::mutex> guard(board.lock);
    std::swap(board.content, incoming);
  }
  // The previous content is released outside the lock.
}

} // namespace

void setClipboardDataObject(IDataObject* dataObject) {
  if (const SClipboardHook* hook = hookToCall()) {
    SInsideHook inside;
    hook->set(dataObject);
    return;
  }
  store(dataObject);
}

P<IDataObject> getClipboardDataObject() {
  if (const SClipboardHook* hook = hookToCall()) {
    SInsideHook inside;
    return hook->get();
  }
  SClipboard& board = clipboard();
  std::lock_guard<std::mutex> guard(board.lock);
  return board.content;
}

void clearClipboard() { setClipboardDataObject(nullptr); }

void installClipboardHook(const SClipboardHook* hook) { installedHook.store(hook, std::memory_order_release); }

const SClipboardHook* getClipboardHook() { return installedHook.load(std::memory_order_acquire); }

} // namespace veko::win32
