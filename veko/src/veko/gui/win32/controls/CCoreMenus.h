#pragma once

#include <gtk/gtk.h>

#include "veko/base/CObject.h"
#include "veko/gui/win32/system/IWin32WindowSystem.h"

namespace veko::gui::win32 {

// A menu element's native side: GtkMenuItem, GtkSeparatorMenuItem, GtkMenu
// (sub-menus and pop-ups) or GtkMenuBar (window menus). A menu with its own
// native menu is registered with the window system while it lives.
class CCoreMenu : public CObject {
public:
  enum Kind { Item, Separator, SubMenu, PopupMenu, WindowMenu };

  CCoreMenu(IBase* element, Kind kind, IWin32WindowSystem* windowSystem);
  ~CCoreMenu() override;
  CCoreMenu(const CCoreMenu&) = delete;
  CCoreMenu& operator=(const CCoreMenu&) = delete;

  GtkWidget* getHandle() const { return widget; }
  Kind getKind() const { return kind; }

private:
  IBase* element;
  Kind kind;
  IWin32WindowSystem* windowSystem;
  GtkWidget* widget;
  bool registered = false;
};

} // namespace veko::gui::win32
