/*
 * Drives the toolkit's periodic work from a window timer and answers the GUI's questions about
 * screen, pointer, fonts, cursors and theme through GTK and GDK. Each timer tick goes through
 * onTimer to work, which runs the base class's workers and then tells the hover windows whether
 * the pointer is over them. The mutex covers the timer, the hover list and the brush cache, and it
 * is taken again on the same thread when a hover window removes itself during a tick. Hover
 * windows, brushes and menus are held as plain pointers, so they must be taken out before they
 * die, while cursors and double buffers are held by reference.
 */
#include "veko/gui/win32/system/CWindowSystem.h"

#include <algorithm>

#include "veko/base/Cast.h"
#include "veko/gui/draw/IFont.h"
#include "veko/gui/draw/IImageDraw.h"
#include "veko/gui/drag/IDragDropOperation.h"
#include "veko/gui/win32/cursors/CMouseCursor.h"
#include "veko/gui/win32/draw/CDoubleBuffer.h"
#include "veko/gui/win32/fonts/CFont.h"
#include "veko/gui/win32/dnd/CDragDropOperation.h"
#include "veko/gui/win32/system/GtkDisplay.h"
#include "veko/gui/win32/system/ThemeDrawing.h"
#include "veko/gui/win32/windows/IWin32CoreWindow.h"
#include "veko/sync/IMutex.h"
#include "veko/system/ISystem.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::gui::win32 {

namespace {

// Null when there is no display or the display has no seat, so callers check the result before
// asking for a position.
GdkDevice* pointerDevice() {
  GdkDisplay* display = getGtkDisplay();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

} // namespace

CWindowSystem::CWindowSystem() {
  // Must come first: the cursors and settings below need an open display, and this throws when
  // none can be opened.
  ensureGtkStarted();
  GdkDisplay* display = getGtkDisplay();
  for (int32_t i = 0; i < StandardCursorCount; ++i) {
    GdkCursor* cursor = gdk_cursor_new_from_name(display, CMouseCursor::getStandardCursorName(i));
    cursors.push_back(makeP<CMouseCursor>(cursor, true));
  }
  // Reads the tick interval from the base class, so ticks can be set up before this object joins
  // the root system as a worker below.
  startTimer();
  // The desktop's GUI font, as GtkSettings names it, at the screen's DPI.
  gchar* fontName = nullptr;
  // g_object_get hands over a newly allocated string, which is why it is freed below. Without
  // settings the pointer stays null, "Sans 10" is used, and g_free accepts the null.
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-font-name", &fontName, nullptr);
  defaultFont = createDefaultFont(fontName ? fontName : "Sans 10", getScreenDpi());
  g_free(fontName);
  system = getSystem();
  if (auto* manager = castTo<IWorkerManager>(system.get())) manager->addWorker(this);
}

CWindowSystem::~CWindowSystem() {
  {
    CMutexHold lock(&getMutex());
    // Stopped before anything else is taken down, so that no further tick runs work() on a system
    // that is being dismantled.
    stopTimer();
    // The list owns no brush, and one still in use outlives this object. Each is therefore
    // detached before the list is emptied, or it would later call back into a destroyed cache.
    for (CBrush* brush : brushes) brush->clearOwner();
    brushes.clear();
    if (auto* manager = castTo<IWorkerManager>(system.get())) manager->removeWorker(this);
  }
  system = nullptr;
  defaultFont = nullptr;
  doubleBuffers.clear();
  cursors.clear();
  menus.clear();
  hoverWindows.clear();
}

int32_t CWindowSystem::getScreenDpi() {
  gint xftDpi = -1;
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-xft-dpi", &xftDpi, nullptr);
  // The setting is in 1024ths of a DPI and -1 when unset. Adding 512 rounds to the nearest whole:
  // 98304 gives 96, 147456 gives 144.
  if (xftDpi > 0) return static_cast<int32_t>((xftDpi + 512) / 1024);
  GdkScreen* screen = gdk_screen_get_default();
  // GDK answers -1 when no resolution has been set, which leads to the fallback of 96 below.
  const double resolution = screen ? gdk_screen_get_resolution(screen) : -1;
  return resolution > 0 ? static_cast<int32_t>(resolution + 0.5) : 96;
}

P<IFont> CWindowSystem::createDefaultFont(const char* description, int32_t dpi) {
  PangoFontDescription* desc = pango_font_description_from_string(description);
  // Points become the pixels they are at the DPI, so the font is as large
  // in every context it is measured or drawn in, whatever its resolution.
  if (!pango_font_description_get_size_is_absolute(desc)) {
    // Pango stores sizes in units of 1/PANGO_SCALE. "Sans 9" at 96 DPI becomes 9 * 96 / 72 = 12
    // pixels, and a description without a size reads as 0 and takes the default point size. A size
    // already given in pixels, such as "Sans 12px", skips this block.
    const double points = pango_font_description_get_size(desc) / static_cast<double>(PANGO_SCALE);
    const double pixels = points > 0 ? points * dpi / 72.0 : CFont::defaultPointSize * dpi / 72.0;
    pango_font_description_set_absolute_size(desc, pixels * PANGO_SCALE);
  }
  // The font takes ownership of the description, so it is not freed here.
  return P<IFont>(new CFont(desc, nullptr, true), adoptRef);
}

int32_t CWindowSystem::getTimerPeriod(int32_t tick) {
  if (tick == 0) return 100;
  // Keeps short intervals from flooding the thread with ticks: 5 becomes 20, 50 stays 50.
  return tick < 20 ? 20 : tick;
}

int32_t CWindowSystem::getTimerInterval() {
  CMutexHold lock(&getMutex());
  return timer ? timer->getInterval() : 0;
}

// Overwrites both pointers without stopping anything, so a running timer must go through stopTimer
// first, as restart does. The window comes first because the timer is built on its handle.
void CWindowSystem::startTimer() {
  messageWindow = makeP<veko::win32::CMessageWindow>();
  timer = makeP<veko::win32::CWindowTimer>(messageWindow->getHandle());
  timer->addListener(static_cast<veko::win32::CWindowTimer::ITimerListener*>(this));
  timer->setInterval(getTimerPeriod(CWindowSystemBase::getInterval()));
  timer->start();
}

// Undoes startTimer in reverse, dropping the window only after the timer that uses its handle. The
// null check makes a second call harmless, for instance destruction after restart(false).
void CWindowSystem::stopTimer() {
  if (timer) {
    timer->stop();
    timer->removeListener(static_cast<veko::win32::CWindowTimer::ITimerListener*>(this));
    timer = nullptr;
  }
  messageWindow = nullptr;
}

void CWindowSystem::restart(bool recreate) {
  CMutexHold lock(&getMutex());
  stopTimer();
  if (recreate) startTimer();
}

void CWindowSystem::updateInterval(IWorker* changed) {
  CMutexHold lock(&getMutex());
  // The base class goes first, since the interval read on the next line is the one it has just
  // updated. With the timer stopped, the new value is picked up by the next startTimer.
  CWindowSystemBase::updateInterval(changed);
  if (timer) timer->setInterval(getTimerPeriod(CWindowSystemBase::getInterval()));
}

void CWindowSystem::onTimer(veko::win32::CWindowTimer*) { work(); }

void CWindowSystem::work() {
  // A worker may drop the last outside reference during the tick. Declared before the lock, this
  // one is released after it, so the object cannot die while its mutex is still held.
  P<CWindowSystem> keep(this);
  CMutexHold lock(&getMutex());
  CWindowSystemBase::work();
  if (!hoverWindows.empty()) pollHover();
}

GtkWidget* CWindowSystem::getHoveredWidget() {
  GdkDevice* pointer = pointerDevice();
  if (!pointer) return nullptr;
  // Null when the pointer is over a window GDK does not know, such as another program's. The
  // result is then null and pollHover tells its windows the pointer is outside.
  GdkWindow* under = gdk_device_get_window_at_position(pointer, nullptr, nullptr);
  gpointer widget = nullptr;
  // A window without a widget (a child GdkWindow of a widget) answers its
  // widget through the nearest ancestor that has one.
  while (under && !widget) {
    gdk_window_get_user_data(under, &widget);
    if (!widget) under = gdk_window_get_parent(under);
  }
  return widget ? GTK_WIDGET(widget) : nullptr;
}

void CWindowSystem::pollHover() {
  GtkWidget* hovered = getHoveredWidget();
  // Walks a copy, because setMouseInside may add or remove hover windows and so invalidate
  // iterators into the live list. The latest added window is told first.
  std::vector<IWin32CoreWindow*> list = hoverWindows;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // A window told earlier may have removed the others.
    if (std::find(hoverWindows.begin(), hoverWindows.end(), *it) == hoverWindows.end()) continue;
    GtkWidget* own = (*it)->getHandle();
    // Descendants count as inside, so with the pointer on a button in a panel, both hear true if
    // both are registered. They are told on every tick, not just when the answer changes.
    bool inside = hovered && own && (hovered == own || gtk_widget_is_ancestor(hovered, own));
    (*it)->setMouseInside(inside);
  }
}

P<IMouseCursor> CWindowSystem::getStandardCursor(int32_t index) {
  CMouseCursor::getStandardCursorName(index);
  // The constructor filled the list in this order, so the index is the standard cursor number,
  // from 0 to StandardCursorCount - 1.
  return cursors[static_cast<size_t>(index)];
}

P<IFont> CWindowSystem::getDefaultFont() { return defaultFont; }

P<IDragDropOperation> CWindowSystem::createDragDropOperation(IMultiFormatData* data, int32_t button, int32_t effects) {
  return makeP<CDragDropOperation>(data, button, effects);
}

SSize CWindowSystem::getScreenSize() {
  GdkWindow* root = gdk_get_default_root_window();
  return root ? SSize{gdk_window_get_width(root), gdk_window_get_height(root)} : SSize{0, 0};
}

SPoint CWindowSystem::getCursorPosition() {
  GdkDevice* pointer = pointerDevice();
  int x = 0, y = 0;
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  return {x, y};
}

CRect CWindowSystem::getWorkArea() {
  GdkDisplay* display = getGtkDisplay();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // Not every display names a primary monitor; the first one stands in. If there is none, or its
  // work area is empty, the whole screen is returned.
  if (!monitor && display && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) {
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    if (area.width > 0 && area.height > 0) return {area.x, area.y, area.width, area.height};
  }
  SSize screen = getScreenSize();
  return {0, 0, screen.width, screen.height};
}

P<IImageDraw> CWindowSystem::createImageDraw(int32_t width, int32_t height) {
  P<CDIBDraw> draw = CDIBDraw::create(width, height);
  draw->getRGBAImage()->fill(0, 0.0);
  return draw;
}

P<CDoubleBuffer> CWindowSystem::getDoubleBuffer(IDraw* target) {
  CRect clip = target->getClip();
  // An empty clip still asks for a buffer of at least 1 by 1, while beginPaint below gets the
  // clip's real size.
  SSize needed{std::max(clip.width, 1), std::max(clip.height, 1)};
  P<CDoubleBuffer> buffer;
  for (auto it = doubleBuffers.begin(); it != doubleBuffers.end(); ++it) {
    SSize size = (*it)->getMaxSize();
    if (size.width >= needed.width && size.height >= needed.height) {
      // Takes its reference before the erase drops the cache's own. Out of the cache, the buffer
      // cannot be handed to a nested paint, and the loop must end here because the erase
      // invalidates the iterator.
      buffer = *it;
      doubleBuffers.erase(it);
      break;
    }
  }
  if (!buffer) buffer = CDoubleBuffer::create(needed.width, needed.height);
  buffer->beginPaint(target, {clip.width, clip.height});
  return buffer;
}

void CWindowSystem::releaseDoubleBuffer(CDoubleBuffer* buffer) {
  buffer->reset();
  doubleBuffers.push_back(P<CDoubleBuffer>(buffer));
  // The front is the buffer released longest ago: releasing D onto A, B, C leaves B, C, D.
  if (doubleBuffers.size() > 3) doubleBuffers.erase(doubleBuffers.begin());
}

std::vector<SSize> CWindowSystem::getCachedBufferSizes() {
  std::vector<SSize> sizes;
  for (const P<CDoubleBuffer>& buffer : doubleBuffers) sizes.push_back(buffer->getMaxSize());
  return sizes;
}

void CWindowSystem::addHoverWindow(IWin32CoreWindow* window) {
  CMutexHold lock(&getMutex());
  hoverWindows.push_back(window);
}

void CWindowSystem::removeHoverWindow(IWin32CoreWindow* window) {
  CMutexHold lock(&getMutex());
  // Removes one entry per call, so a window added twice must be removed twice. An unknown window
  // is ignored.
  auto it = std::find(hoverWindows.begin(), hoverWindows.end(), window);
  if (it != hoverWindows.end()) hoverWindows.erase(it);
}

P<IWin32Brush> CWindowSystem::getBrush(CColor color) {
  // Held across both the search and the taking of the reference, so a brush going through its last
  // release under the same lock cannot be handed out again.
  CMutexHold lock(&getMutex());
  for (CBrush* brush : brushes) {
    if (brush->getColor() == color.getValue()) return P<IWin32Brush>(brush);
  }
  P<CBrush> brush = makeP<CBrush>(static_cast<IBrushCache*>(this), color.getValue());
  // Stored without a reference: the cache keeps no brush alive, and takeOutBrush removes the entry
  // when the brush goes.
  brushes.push_back(brush.get());
  return brush;
}

void CWindowSystem::lockBrushCache() { getMutex().lock(); }

void CWindowSystem::unlockBrushCache() { getMutex().unlock(); }

// Takes no lock itself; the caller holds it through lockBrushCache. A brush no longer listed is
// ignored.
void CWindowSystem::takeOutBrush(CBrush* brush) {
  auto it = std::find(brushes.begin(), brushes.end(), brush);
  if (it != brushes.end()) brushes.erase(it);
}

int32_t CWindowSystem::addMenu(IBase* menu, GtkWidget* nativeMenu) {
  menus.push_back({menu, nativeMenu});
  // The index holds only until an earlier record is removed: with A at 0 and B at 1, removing A
  // moves B to 0.
  return static_cast<int32_t>(menus.size()) - 1;
}

bool CWindowSystem::removeMenu(IBase* menu) {
  for (auto it = menus.begin(); it != menus.end(); ++it) {
    if (it->menu == menu) {
      menus.erase(it);
      return true;
    }
  }
  return false;
}

P<IBase> CWindowSystem::findMenu(GtkWidget* nativeMenu) {
  for (const SMenu& record : menus) {
    if (record.nativeMenu == nativeMenu) return P<IBase>(record.menu);
  }
  return nullptr;
}

int32_t CWindowSystem::setLayeredWindowAttributes(GtkWidget* window, uint32_t, uint8_t alpha, uint32_t) {
  if (!window) return 0;
  // The colour key and flags have no effect here. Alpha 255 is opaque and 128 gives about 0.5; the
  // result is 1 for success and 0 for a null window.
  gtk_widget_set_opacity(window, alpha / 255.0);
  return 1;
}

GtkStyleContext* CWindowSystem::openThemeData(GtkWidget*, const char* classList) {
  return theme::openTheme(classList);
}

int32_t CWindowSystem::drawThemeBackground(GtkStyleContext* data, cairo_t* dc, int32_t part, int32_t state,
                                           const CRect& rect, const CRect* clip) {
  return theme::drawBackground(data, dc, part, state, rect, clip);
}

bool CWindowSystem::isThemeBackgroundPartiallyTransparent(GtkStyleContext* data, int32_t part, int32_t state) {
  return theme::isPartiallyTransparent(data, part, state);
}

int32_t CWindowSystem::getThemeBackgroundContentRect(GtkStyleContext* data, cairo_t*, int32_t part, int32_t state,
                                                     const CRect& bounds, CRect& content) {
  return theme::getContentRect(data, part, state, bounds, content);
}

int32_t CWindowSystem::getThemeBackgroundExtent(GtkStyleContext* data, cairo_t*, int32_t part, int32_t state,
                                                const CRect& content, CRect& extent) {
  return theme::getExtent(data, part, state, content, extent);
}

int32_t CWindowSystem::drawThemeText(GtkStyleContext* data, cairo_t* dc, int32_t part, int32_t state,
                                     const String& text, int32_t length, uint32_t format, uint32_t,
                                     const CRect& rect, const PangoFontDescription* font, const CColor* color) {
  return theme::drawText(data, dc, part, state, text, length, format, rect, font, color);
}

int32_t CWindowSystem::closeThemeData(GtkStyleContext* data) {
  if (!data) return theme::Fail;
  // Drops the one reference that openThemeData handed out, so each successful open is paired with
  // one close.
  g_object_unref(data);
  return theme::Ok;
}

P<CWindowSystem>& createCWindowSystem(P<CWindowSystem>& out) { return createObject(out); }

} // namespace veko::gui::win32
