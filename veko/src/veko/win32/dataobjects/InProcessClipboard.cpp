#include "veko/win32/dataobjects/InProcessClipboard.h"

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

} // namespace

void setClipboardDataObject(IDataObject* dataObject) {
  P<IDataObject> incoming(dataObject);
  SClipboard& board = clipboard();
  {
    std::lock_guard<std::mutex> guard(board.lock);
    std::swap(board.content, incoming);
  }
  // The previous content is released outside the lock.
}

P<IDataObject> getClipboardDataObject() {
  SClipboard& board = clipboard();
  std::lock_guard<std::mutex> guard(board.lock);
  return board.content;
}

void clearClipboard() { setClipboardDataObject(nullptr); }

} // namespace veko::win32
