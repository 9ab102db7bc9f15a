#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "veko/base/P.h"
#include "veko/gui/CColor.h"
#include "veko/gui/draw/IDraw.h"
#include "veko/gui/system/IWindowSystem.h"
#include "veko/gui/win32/fonts/IWin32Brush.h"
#include "veko/text/String.h"
#include "veko/values/CRect.h"

namespace veko::gui::win32 {

class CDoubleBuffer;
class IWin32CoreWindow;

// What the GTK back end's core windows need of their window system.
class IWin32WindowSystem : public virtual IWindowSystem {
public:
  // Hover windows are held without a reference; each removes itself before
  // it is destroyed.
  virtual void addHoverWindow(IWin32CoreWindow* window) = 0;
  virtual void removeHoverWindow(IWin32CoreWindow* window) = 0;
  // The shared brush of the colour (0x00BBGGRR).
  virtual P<IWin32Brush> getBrush(CColor color) = 0;
  // Menus by their native object; the index of the new record.
  virtual int32_t addMenu(IBase* menu, GtkWidget* nativeMenu) = 0;
  virtual bool removeMenu(IBase* menu) = 0;
  virtual P<IBase> findMenu(GtkWidget* nativeMenu) = 0;
  // A double buffer that has begun a painting pass for the target's clip:
  // the first cached one large enough, else a new one of the clip's size.
  virtual P<CDoubleBuffer> getDoubleBuffer(IDraw* target) = 0;
  // Reset and back into the cache, which keeps the last three.
  virtual void releaseDoubleBuffer(CDoubleBuffer* buffer) = 0;
  // The layered-window stand-in: GTK's widget opacity, alpha / 255.
  virtual int32_t setLayeredWindowAttributes(GtkWidget* window, uint32_t colorKey, uint8_t alpha, uint32_t flags) = 0;
  // Theme data: a GtkStyleContext of a widget path of the class names (a
  // "Button" list gives a button's); null when none can be made. The calls
  // over it answer theme::Ok or theme::Fail (ThemeDrawing.h); the device
  // context is a cairo context.
  virtual GtkStyleContext* openThemeData(GtkWidget* window, const char* classList) = 0;
  virtual int32_t drawThemeBackground(GtkStyleContext* theme, cairo_t* dc, int32_t part, int32_t state,
                                      const CRect& rect, const CRect* clip) = 0;
  virtual bool isThemeBackgroundPartiallyTransparent(GtkStyleContext* theme, int32_t part, int32_t state) = 0;
  virtual int32_t getThemeBackgroundContentRect(GtkStyleContext* theme, cairo_t* dc, int32_t part, int32_t state,
                                                const CRect& bounds, CRect& content) = 0;
  virtual int32_t getThemeBackgroundExtent(GtkStyleContext* theme, cairo_t* dc, int32_t part, int32_t state,
                                           const CRect& content, CRect& extent) = 0;
  // A cairo context selects no font or text colour: the font to draw in is
  // passed, null for the theme's, and the colour, null for the state's (as
  // DrawThemeTextEx takes one).
  virtual int32_t drawThemeText(GtkStyleContext* theme, cairo_t* dc, int32_t part, int32_t state, const String& text,
                                int32_t length, uint32_t format, uint32_t format2, const CRect& rect,
                                const PangoFontDescription* font, const CColor* color) = 0;
  virtual int32_t closeThemeData(GtkStyleContext* theme) = 0;
};

} // namespace veko::gui::win32
