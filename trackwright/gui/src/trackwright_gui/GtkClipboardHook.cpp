/*
 * Both directions of the clipboard hook compare the caller's thread id with the one stored at
 * installation, and pick the clipboard anew on each call.
 */
#include "trackwright_gui/GtkClipboardHook.h"

#include <atomic>
#include <thread>

#include "veko/gui/win32/clipboard/GtkClipboard.h"
#include "veko/win32/dataobjects/InProcessClipboard.h"

namespace trackwright::gui {

namespace {

// Until the install stores an id, this matches no running thread; atomic, as any thread may read
// it.
std::atomic<std::thread::id> guiThread;

bool onGuiThread() { return std::this_thread::get_id() == guiThread.load(); }

// Inside the hook the platform calls reach the in-process clipboard.
void set(veko::win32::IDataObject* dataObject) {
  if (onGuiThread()) {
    veko::gui::win32::setClipboardDataObject(dataObject);
  } else {
    veko::win32::setClipboardDataObject(dataObject);
  }
}

veko::P<veko::win32::IDataObject> get() {
  return onGuiThread() ? veko::gui::win32::getClipboardDataObject() : veko::win32::getClipboardDataObject();
}

const veko::win32::SClipboardHook hook{&set, &get};

} // namespace

void installGtkClipboardHook() {
  // Stored before the hook goes in, so its first call already finds the GUI thread's id.
  guiThread.store(std::this_thread::get_id());
  veko::win32::installClipboardHook(&hook);
}

} // namespace trackwright::gui
