#pragma once

#include "veko/gui/virtualparent/CVirtualWindowParent.h"
#include "veko/gui/win32/controls/CCoreControl.h"

namespace veko::gui::win32 {

// The canvas: a GtkLayout that also holds native children, with a virtual
// window parent for its toolkit window whose light-weight children are
// painted on GTK's draw signal and offered every key first. The parent is
// the core extension of type IVirtualWindowParent.
class CCoreCanvasWindow : public CCoreControl {
public:
  CCoreCanvasWindow(IWindow* window, IWin32WindowSystem* windowSystem);
  ~CCoreCanvasWindow() override;

  P<IBase> getCoreExtension(const String& type) override;
  P<IBase> getCoreExtension(const std::type_info& type) override;
  void onKeyEvent(IKeyEvent* event) override;

  CVirtualWindowParent* getVirtualParent() const { return virtualParent.get(); }

private:
  static gboolean onDraw(GtkWidget* widget, cairo_t* cr, gpointer self);

  P<CVirtualWindowParent> virtualParent;
};

} // namespace veko::gui::win32
