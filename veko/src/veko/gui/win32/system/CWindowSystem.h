#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

#include "veko/gui/system/CWindowSystemBase.h"
#include "veko/gui/win32/fonts/CBrush.h"
#include "veko/gui/win32/system/IWin32WindowSystem.h"
#include "veko/win32/messages/CWindowTimer.h"

namespace veko {
class ISystem;
}

namespace veko::gui::win32 {

class CMouseCursor;

// The window system over GTK, one per process: the platform layer's message
// window and window timer on the GUI thread (joined to GLib's main loop by
// the loop source) run the workers and poll the pointer for the hover
// windows on every tick; the twelve cursors are GDK's by name, the work area
// GDK's, brushes are shared per colour, menus kept by their native object.
// GTK must run on the calling thread (ensureGtkStarted).
class CWindowSystem : public CWindowSystemBase,
                      public virtual veko::win32::CWindowTimer::ITimerListener,
                      public virtual IWin32WindowSystem,
                      public IBrushCache {
public:
  CWindowSystem();
  ~CWindowSystem() override;
  CWindowSystem(const CWindowSystem&) = delete;
  CWindowSystem& operator=(const CWindowSystem&) = delete;

  // The 30 core-window, menu and dialog factories in their fixed order, all
  // or none.
  void registerFactories();

  // The screen's DPI as GTK draws at it: GtkSettings' gtk-xft-dpi, else the
  // screen's resolution, else 96.
  static int32_t getScreenDpi();
  // The default font of a description such as "Cantarell 11" at the DPI.
  static P<IFont> createDefaultFont(const char* description, int32_t dpi);

  // The timer's period for a tick interval: 0 gives 100 ms, below 20 gives
  // 20 ms.
  static int32_t getTimerPeriod(int32_t tickInterval);
  // The running timer's interval; 0 while stopped.
  int32_t getTimerInterval();

  // IWindowSystem
  P<IMouseCursor> getStandardCursor(int32_t index) override;
  P<IFont> getDefaultFont() override;
  P<IDragDropOperation> createDragDropOperation(IMultiFormatData* data, int32_t button, int32_t effects) override;
  SSize getScreenSize() override;
  SPoint getCursorPosition() override;
  CRect getWorkArea() override;
  void restart(bool recreate) override;
  P<IImageDraw> createImageDraw(int32_t width, int32_t height) override;

  // Workers first, then the hover poll, under the lock.
  void work() override;
  void updateInterval(IWorker* changed) override;
  void onTimer(veko::win32::CWindowTimer* timer) override;

  // IWin32WindowSystem
  void addHoverWindow(IWin32CoreWindow* window) override;
  void removeHoverWindow(IWin32CoreWindow* window) override;
  P<IWin32Brush> getBrush(CColor color) override;
  int32_t addMenu(IBase* menu, GtkWidget* nativeMenu) override;
  bool removeMenu(IBase* menu) override;
  P<IBase> findMenu(GtkWidget* nativeMenu) override;
  P<CDoubleBuffer> getDoubleBuffer(IDraw* target) override;
  void releaseDoubleBuffer(CDoubleBuffer* buffer) override;
  // The cached buffers' sizes, oldest first.
  std::vector<SSize> getCachedBufferSizes();
  int32_t setLayeredWindowAttributes(GtkWidget* window, uint32_t colorKey, uint8_t alpha, uint32_t flags) override;
  GtkStyleContext* openThemeData(GtkWidget* window, const char* classList) override;
  int32_t drawThemeBackground(GtkStyleContext* theme, cairo_t* dc, int32_t part, int32_t state, const CRect& rect,
                              const CRect* clip) override;
  bool isThemeBackgroundPartiallyTransparent(GtkStyleContext* theme, int32_t part, int32_t state) override;
  int32_t getThemeBackgroundContentRect(GtkStyleContext* theme, cairo_t* dc, int32_t part, int32_t state,
                                        const CRect& bounds, CRect& content) override;
  int32_t getThemeBackgroundExtent(GtkStyleContext* theme, cairo_t* dc, int32_t part, int32_t state,
                                   const CRect& content, CRect& extent) override;
  int32_t drawThemeText(GtkStyleContext* theme, cairo_t* dc, int32_t part, int32_t state, const String& text,
                        int32_t length, uint32_t format, uint32_t format2, const CRect& rect,
                        const PangoFontDescription* font, const CColor* color) override;
  int32_t closeThemeData(GtkStyleContext* theme) override;

  // The GDK window under the pointer's widget: the one that is hovered.
  static GtkWidget* getHoveredWidget();

private:
  void startTimer();
  void stopTimer();
  void pollHover();
  // IBrushCache: a brush's last release and take-out run under the lock.
  void lockBrushCache() override;
  void unlockBrushCache() override;
  void takeOutBrush(CBrush* brush) override;

  P<veko::win32::CMessageWindow> messageWindow;
  P<veko::win32::CWindowTimer> timer;
  std::vector<IWin32CoreWindow*> hoverWindows;
  std::vector<CBrush*> brushes;
  struct SMenu {
    IBase* menu;
    GtkWidget* nativeMenu;
  };
  std::vector<SMenu> menus;
  std::vector<P<CMouseCursor>> cursors;
  std::vector<P<CDoubleBuffer>> doubleBuffers;
  P<IFont> defaultFont;
  P<ISystem> system;
};

} // namespace veko::gui::win32
