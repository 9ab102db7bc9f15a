#include "veko/gui/win32/controls/CCoreControl.h"

#include "veko/errors/CException.h"
#include "veko/gui/windows/IWindow.h"
#include "veko/text/Localize.h"

namespace veko::gui::win32 {

GtkWidget* CCoreControl::checkCreated(GtkWidget* widget) {
  if (!widget) throw CError(localize("veko.gui.win32.CreateWindowError", "Error creating window."));
  return widget;
}

CCoreControl::CCoreControl(IWindow* w, GtkWidget* wid, IWin32WindowSystem* ws)
    : CCoreWindow(w, checkCreated(wid), true, ws) {
  placeInParent(w, widget);
  if (w->isVisible()) gtk_widget_show(widget);
  doSetRect(getRect());
}

} // namespace veko::gui::win32
