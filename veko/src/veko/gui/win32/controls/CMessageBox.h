#pragma once

#include <gtk/gtk.h>

#include "veko/base/CObject.h"
#include "veko/gui/windows/IWindow.h"
#include "veko/gui/win32/factories/FactoryInterfaces.h"

namespace veko::gui::win32 {

// A message box over GtkMessageDialog. Icon kinds: 1 question,
// 2 exclamation (warning), 3 hand (error), others information. Button kinds:
// 1 OK and Cancel, 2 Yes and No, 3 Yes, No and Cancel, 4 Retry and Cancel,
// 5 Abort, Retry and Ignore, others OK. Results: 0 OK (and any other
// answer), 1 Cancel or Abort, 2 Yes, 3 No, 4 Retry, 5 Ignore.
class CMessageBox : public CObject, public virtual IMessageBox {
public:
  CMessageBox(const String& title, const String& text, int32_t iconKind, int32_t buttonKind);

  void setOwner(IWindow* owner) override { this->owner = owner; }
  // A GTK window as the owner, for owners that are no toolkit windows.
  void setOwnerWindow(GtkWindow* window) { ownerWindow = window; }
  int32_t run() override;

  // The dialog run() would show, for callers that answer it themselves;
  // the caller destroys it.
  GtkWidget* createDialog();
  // Our result of a GTK response id.
  static int32_t toResult(int32_t response);

private:
  String title;
  String text;
  int32_t iconKind;
  int32_t buttonKind;
  P<IWindow> owner;
  GtkWindow* ownerWindow = nullptr;
};

// Makes the platform's message boxes (veko::win32::showMessageBox) GTK
// message dialogs owned by the top-level window that holds the owner's
// widget. They show on the thread that installs them, the GUI thread; other
// threads keep the handler that was there. A second call does nothing.
void installMessageBoxHandler();

} // namespace veko::gui::win32
