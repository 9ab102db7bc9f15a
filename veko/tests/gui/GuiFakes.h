/*
 * Lets toolkit code run without a native back end and leaves a trail that tests can assert on. The
 * window system registers one factory under two names; a test window looks that factory up and
 * gets from it a core window whose state sits in public fields. The window system's factory and
 * the core windows it makes append to one shared call log, so the order of events across windows
 * can be read from a single list. The layout manager and the drawing surface keep string lists of
 * their own instead. Answers such as layout passes, computed hints and the cursor position are
 * fields that a test fills in beforehand.
 */
#pragma once

// Stand-ins for the window toolkit's back end, for tests of the toolkit and
// of anything built on it: a window system whose factories make recording
// core windows, a toolkit window over them, a layout manager, a drawing
// surface and a timer.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/base/CObject.h"
#include "veko/containers/TFrailArray.h"
#include "veko/gui/core/ICoreFrameWindowFactory.h"
#include "veko/gui/core/TCoreWindowFactory.h"
#include "veko/gui/drag/IDragDropOperation.h"
#include "veko/gui/draw/IDraw.h"
#include "veko/gui/draw/IDrawState.h"
#include "veko/gui/draw/IFont.h"
#include "veko/gui/draw/IImageDraw.h"
#include "veko/gui/draw/IMouseCursor.h"
#include "veko/gui/layout/ILayout.h"
#include "veko/gui/layout/ILayoutClient.h"
#include "veko/gui/system/CWindowSystemBase.h"
#include "veko/gui/windows/CWindow.h"
#include "veko/gui/windows/IFrameWindow.h"
#include "veko/time/ITimer.h"
#include "veko/time/ITimerManager.h"

namespace veko::test {

// CFakeWindowSystem registers its factory under this name and CTestWindow looks it up by the same
// one, so both must use this constant.
inline constexpr const char* FakeCoreWindowFactoryName = "veko.gui.test.CoreWindowFactory";
// The factory interface of that fake kind, formed as every kind's is.
class IFakeCoreWindowFactory : public virtual gui::TCoreWindowFactory<gui::ICoreWindow> {};

// What the fakes did, in order, as short texts ("create A", "A setVisible 1").
class CCallLog : public CObject {
public:
  void add(const std::string& entry) { entries.push_back(entry); }
  size_t count(const std::string& entry) const {
    size_t n = 0;
    // Compares whole entries: "A setVisible 1" is not counted when asked for "A setVisible". Use
    // starting() to match on the first part only.
    for (const auto& e : entries) n += e == entry ? 1 : 0;
    return n;
  }
  bool contains(const std::string& entry) const { return count(entry) > 0; }
  // Entries that start with the prefix, in order.
  std::vector<std::string> starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : entries) {
      // rfind with position 0 can match only at the very start, so this is a prefix test. The
      // prefix "A" also picks up entries of a window called "AB"; "A " with the space does not. An
      // empty prefix returns the whole log.
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
  }
  void clear() { entries.clear(); }
  std::vector<std::string> entries;
};

// A null window becomes "?" instead of being dereferenced, which lets notifications without a
// window be logged. The name is read at the time of the call, so renaming a window affects later
// entries only.
inline std::string nameOf(gui::IWindow* window) { return window ? window->getName().toStdString() : std::string("?"); }

// A core window (and core frame window) that keeps what it is told and logs
// every change as "<window name> <operation> [value]".
class CFakeCoreWindow : public CObject, public virtual gui::ICoreFrameWindow {
public:
  // The window must not be null here, because its state is read at once. These first values are
  // copied straight into the fields and add nothing to the log.
  CFakeCoreWindow(gui::IWindow* window, std::string system, const P<CCallLog>& log, bool forHandle = false)
      : window(window), system(std::move(system)), log(log), forHandle(forHandle) {
    // A new core window starts from the toolkit window's state.
    text = window->getText();
    visible = window->isVisible();
    rect = window->getRect();
    // The colours go through a local so that the field keeps its default when the toolkit window
    // reports that no colour is set.
    CColor c;
    foregroundSet = window->getForegroundColor(c);
    if (foregroundSet) foreground = c;
    backgroundSet = window->getBackgroundColor(c);
    if (backgroundSet) background = c;
  }

  // Puts the window's current name in front of the operation, for example "A raise".
  void note(const std::string& what) { log->add(nameOf(window) + " " + what); }

  // A plain pointer that does not keep the toolkit window alive. note() follows it, so the window
  // must still exist whenever a logging method is called.
  gui::IWindow* window;
  std::string system;
  P<CCallLog> log;
  // True only for core windows made through createForHandle.
  bool forHandle;
  // State the tests look at or set up.
  String text;
  String nativeText;  // when not null, what the user "typed"
  bool visible = false;
  bool enabled = true;
  CRect rect;
  CRect normalRect;
  bool maximized = false;
  CColor foreground;
  bool foregroundSet = false;
  CColor background;
  bool backgroundSet = false;
  gui::SSizeHint storedHint;
  // Answers for computeSizeHint, indexed by its kind argument.
  gui::SSizeHint computed[3];
  // Answers for layoutPass, used up from the front.
  std::deque<bool> passAnswers;
  bool layoutFixed = false;
  // Net number of registrations for each listener kind, adds minus removes. Plain and "Owned" adds
  // share one count.
  std::map<std::string, int> registrations;

  void setText(const String& t) override {
    text = t;
    note("setText " + t.toStdString());
  }
  // setText does not clear nativeText, so a text set there keeps hiding the toolkit's own until a
  // test makes it null again.
  String getText() override { return nativeText.isNull() ? text : nativeText; }
  void setAttachedObject(IBase*) override { note("setAttachedObject"); }
  void setForegroundColor(CColor c) override {
    foreground = c;
    foregroundSet = true;
  }
  // Only the flag is cleared; the old colour stays in the field. Tests should therefore look at
  // foregroundSet before foreground.
  void resetForegroundColor() override { foregroundSet = false; }
  bool getForegroundColor(CColor& out) override {
    // The caller's colour is left untouched when none is set, so the return value has to be
    // checked.
    if (foregroundSet) out = foreground;
    return foregroundSet;
  }
  void setBackgroundColor(CColor c) override {
    background = c;
    backgroundSet = true;
  }
  void resetBackgroundColor() override { backgroundSet = false; }
  bool getBackgroundColor(CColor& out) override {
    if (backgroundSet) out = background;
    return backgroundSet;
  }
  // Logs calls that change nothing too, so a test can count redundant ones.
  void setVisible(bool v) override {
    visible = v;
    note(std::string("setVisible ") + (v ? "1" : "0"));
  }
  bool hasVisibleStyle() override { return visible; }
  bool isVisible() override { return visible; }
  void setEnabled(bool e) override { enabled = e; }
  bool isEnabled() override { return enabled; }
  void setFocus() override { note("setFocus"); }
  void setFocusChain(gui::IFocusChain*) override {}
  // Position and size change without a log entry, unlike setRect, so tests check them through
  // rect.
  void setPosition(const gui::SPoint& p) override {
    rect.x = p.x;
    rect.y = p.y;
  }
  gui::SPoint getPosition() override { return {rect.x, rect.y}; }
  void setSize(const gui::SSize& s) override {
    rect.width = s.width;
    rect.height = s.height;
  }
  gui::SSize getSize() override { return {rect.width, rect.height}; }
  void setRect(const CRect& r) override {
    rect = r;
    note("setRect");
  }
  CRect getRect() override { return rect; }
  // The window has no border: the client area is as large as the window itself and starts at 0,0.
  // The size conversions below return their argument for the same reason.
  CRect getClientRect() override { return {0, 0, rect.width, rect.height}; }
  gui::SSize clientToWindowSize(const gui::SSize& s) override { return s; }
  gui::SSize contentToWindowSize(const gui::SSize& s) override { return s; }
  gui::SSize windowToClientSize(const gui::SSize& s) override { return s; }
  gui::SPoint getScrollOffset(const gui::SPoint& p) override { return p; }
  gui::SPoint getClientOrigin() override { return clientOrigin; }
  gui::SPoint clientOrigin;
  void raise() override { note("raise"); }
  void setSizeHintFilter(int32_t, gui::ISizeHintFilter*) override {}
  void setMouseCursor(gui::IMouseCursor*) override { note("setMouseCursor"); }

  // Updates the count, then logs "add" or "remove" according to the sign. The listener is not
  // passed on to here, so this window does not hold it or call it back; a test that needs a
  // notification has to call the listener itself.
  void reg(const std::string& kind, int delta) {
    registrations[kind] += delta;
    note((delta > 0 ? "add " : "remove ") + kind);
  }
  void addMouseCrossListener(gui::IMouseCrossListener*) override { reg("cross", 1); }
  void addMouseCrossListenerOwned(gui::IMouseCrossListener*) override { reg("cross", 1); }
  // Answers true whether or not something was added before. An unmatched remove shows up as a
  // negative count in registrations.
  bool removeMouseCrossListener(gui::IMouseCrossListener*) override { reg("cross", -1); return true; }
  void addMouseMoveListener(gui::IMouseMoveListener*) override { reg("move", 1); }
  void addMouseMoveListenerOwned(gui::IMouseMoveListener*) override { reg("move", 1); }
  bool removeMouseMoveListener(gui::IMouseMoveListener*) override { reg("move", -1); return true; }
  void addMouseDragListener(gui::IMouseDragListener*) override { reg("drag", 1); }
  void addMouseDragListenerOwned(gui::IMouseDragListener*) override { reg("drag", 1); }
  bool removeMouseDragListener(gui::IMouseDragListener*) override { reg("drag", -1); return true; }
  void addMouseButtonListener(gui::IMouseButtonListener*) override { reg("button", 1); }
  void addMouseButtonListenerOwned(gui::IMouseButtonListener*) override { reg("button", 1); }
  bool removeMouseButtonListener(gui::IMouseButtonListener*) override { reg("button", -1); return true; }

  PC<IBase> getNativeWindowConst() const override { return nullptr; }
  P<IBase> getNativeWindow() override { return nullptr; }
  PC<IBase> getNativeContentWindowConst() const override { return nullptr; }
  P<IBase> getNativeContentWindow() override { return nullptr; }

  // Drops the flags but leaves the width and height of the stored hint as they are.
  void prepareLayout() override {
    storedHint.horizontalFlag = false;
    storedHint.verticalFlag = false;
  }
  bool layoutPass(int32_t) override {
    // An empty queue answers false, so a loop that repeats passes until nothing changes comes to
    // an end. With {true, true} queued, the first two passes report a change and the third does
    // not.
    if (passAnswers.empty()) return false;
    bool answer = passAnswers.front();
    passAnswers.pop_front();
    return answer;
  }
  void finishLayout() override {}
  // The size comes from the stored hint, so setSizeHint has to come first. With a hint of 30 by
  // 40, placing at 5,6 gives the rectangle {5, 6, 30, 40}. Nothing is logged.
  void placeAt(const gui::SPoint& p) override { rect = {p.x, p.y, storedHint.width, storedHint.height}; }
  void setSizeHint(const gui::SSizeHint& hint) override { storedHint = hint; }
  gui::SSizeHint getSizeHint() override { return storedHint; }
  // kind must be 0, 1 or 2, since it indexes the array without a check.
  gui::SSizeHint computeSizeHint(int32_t kind) override { return computed[kind]; }
  bool isLayoutFixed() override { return layoutFixed; }
  void fitSize(gui::SSize&) override {}

  void redraw(const CRect*, bool) override { note("redraw"); }
  void invalidate(const CRect*, bool) override { note("invalidate"); }
  void update() override { note("update"); }
  void setFont(gui::IFont*) override {}
  P<gui::IFont> getFont() override { return nullptr; }
  P<gui::IFont> getDefaultFont() override { return nullptr; }
  // Fixed metrics keep expected sizes independent of fonts: 7 for each unit of length and a height
  // of 13, so "abc" measures 21 by 13. CFakeDraw uses the same numbers, so both agree on a text's
  // size.
  gui::SSize measureText(const String& t, gui::IFont*, bool, int32_t) override {
    return {t.getLength() * 7, 13};
  }

  void addFileDropListener(gui::IFileDropListener*) override { reg("fileDrop", 1); }
  void addFileDropListenerOwned(gui::IFileDropListener*) override { reg("fileDrop", 1); }
  bool removeFileDropListener(gui::IFileDropListener*) override { reg("fileDrop", -1); return true; }
  void setAcceptFiles(bool accept) override { note(std::string("setAcceptFiles ") + (accept ? "1" : "0")); }
  void addFocusListener(gui::IWindowFocusListener*) override { reg("focus", 1); }
  void addFocusListenerOwned(gui::IWindowFocusListener*) override { reg("focus", 1); }
  bool removeFocusListener(gui::IWindowFocusListener*) override { reg("focus", -1); return true; }
  void onMenuChanging(gui::IWindowMenu*) override {}
  void onMenuChanged(gui::IWindowMenu*) override {}
  P<IBase> getCoreExtension(const String&) override { return nullptr; }
  P<IBase> getCoreExtension(const std::type_info&) override { return nullptr; }
  void onPropertyAdded(const String& name) override { note("propertyAdded " + name.toStdString()); }
  void onPropertyChanged(const String& name) override { note("propertyChanged " + name.toStdString()); }
  void onPropertyRemoved(const String& name) override { note("propertyRemoved " + name.toStdString()); }
  void onPropertiesCleared() override { note("propertiesCleared"); }
  void addRectListener(gui::IWindowRectListener*) override { reg("rect", 1); }
  void addRectListenerOwned(gui::IWindowRectListener*) override { reg("rect", 1); }
  bool removeRectListener(gui::IWindowRectListener*) override { reg("rect", -1); return true; }
  void setDragDropListener(gui::IDragDropTargetListener*) override {}
  void setDragDropListenerOwned(gui::IDragDropTargetListener*) override {}
  void setToolTip(const String&) override {}
  void addKeyTrigger(IKeyTrigger*) override {}
  void removeKeyTrigger(IKeyTrigger*) override {}
  void onKeyEvent(gui::IKeyEvent*) override { note("onKeyEvent"); }
  // The entry carries two names, this window's first and the child's last, as in "A
  // childFocusChanged B".
  void childFocusChanged(gui::IWindow* child) override { note("childFocusChanged " + nameOf(child)); }
  void setSkin(int32_t) override {}

  // ICoreFrameWindow
  void setResizable(bool r) override { note(std::string("setResizable ") + (r ? "1" : "0")); }
  void setStayOnTop(bool s) override { note(std::string("setStayOnTop ") + (s ? "1" : "0")); }
  void setMask(gui::IWindowMask*) override { note("setMask"); }
  void setOpacity(double) override { note("setOpacity"); }
  void setKeepAliveObject(IBase*) override {}
  P<IBase> getKeepAliveObject() override { return nullptr; }
  void addFrameWindowListener(gui::IFrameWindowListener*) override { reg("frame", 1); }
  void addFrameWindowListenerOwned(gui::IFrameWindowListener*) override { reg("frame", 1); }
  bool removeFrameWindowListener(gui::IFrameWindowListener*) override { reg("frame", -1); return true; }
  void centerOnScreen() override { note("centerOnScreen"); }
  void setMaximized(bool m) override {
    // The rectangle is saved only on the step from normal to maximized. A second
    // setMaximized(true) would otherwise overwrite it with whatever rect has become since. rect
    // itself is not changed here in either direction.
    if (m && !maximized) normalRect = rect;
    maximized = m;
  }
  bool isMaximized() override { return maximized; }
  CRect getNormalRect() override { return normalRect; }
};

// Makes fake core windows for toolkit and frame windows alike and logs
// "<system> create <window name>".
class CFakeCoreWindowFactory : public CObject,
                               public virtual IFakeCoreWindowFactory,
                               public virtual gui::ICoreFrameWindowFactory {
public:
  CFakeCoreWindowFactory(std::string system, const P<CCallLog>& log) : system(std::move(system)), log(log) {}

  // Common end of the three factory methods. The entry is logged before the core window is built,
  // so "create" comes ahead of anything the new window logs. The copy in made lets a test inspect
  // core windows after the toolkit has let go of them.
  P<CFakeCoreWindow> make(gui::IWindow* window, bool forHandle) {
    log->add(system + " create " + nameOf(window));
    P<CFakeCoreWindow> core = makeP<CFakeCoreWindow>(window, system, log, forHandle);
    made.push_back(core);
    return core;
  }
  // The overload is chosen by the static type of the window argument; both versions record the
  // parameters and end in make().
  P<gui::ICoreWindow> create(gui::IWindow* window, const P<IValueList>& parameters) override {
    lastParameters = parameters;
    return make(window, false);
  }
  P<gui::ICoreFrameWindow> create(gui::IFrameWindow* frame, const P<IValueList>& parameters) override {
    lastParameters = parameters;
    return make(frame, false);
  }
  P<gui::ICoreFrameWindow> createForHandle(gui::IFrameWindow* frame, gui::NativeWindowHandle) override {
    // Leaves lastParameters as the previous create() set it, because there are no parameters to
    // record here.
    return make(frame, true);
  }

  std::string system;
  P<CCallLog> log;
  // Core windows in the order they were made, whichever method made them.
  std::vector<P<CFakeCoreWindow>> made;
  P<IValueList> lastParameters;
};

// A window system explicit in SWindowParams, with one fake factory under
// the frame-window name and under FakeCoreWindowFactoryName.
class CFakeWindowSystem : public gui::CWindowSystemBase {
public:
  // The factory gets the same log as the system. The default argument is evaluated anew for each
  // construction, so systems have separate logs unless a test passes one log to several; the
  // system name in the "create" entries then tells them apart.
  explicit CFakeWindowSystem(std::string name = "fake", const P<CCallLog>& log = makeP<CCallLog>())
      : name(name), log(log), factory(makeP<CFakeCoreWindowFactory>(name, log)) {
    auto* fake = static_cast<IFakeCoreWindowFactory*>(factory.get());
    // Since both names lead to the same object, core windows of either kind end up in one made
    // list.
    registerFactory(String::fromLiteral(gui::CoreFrameWindowFactoryName), fake);
    registerFactory(String::fromLiteral(FakeCoreWindowFactoryName), fake);
  }

  P<gui::IMouseCursor> getStandardCursor(int32_t) override { return nullptr; }
  P<gui::IFont> getDefaultFont() override { return nullptr; }
  P<gui::IDragDropOperation> createDragDropOperation(IMultiFormatData*, int32_t, int32_t) override { return nullptr; }
  gui::SSize getScreenSize() override { return {1280, 1024}; }
  gui::SPoint getCursorPosition() override { return cursor; }
  // 24 shorter than the screen, so code that mixes up the two gets a visibly different height.
  CRect getWorkArea() override { return {0, 0, 1280, 1000}; }
  void restart(bool) override {}
  P<gui::IImageDraw> createImageDraw(int32_t, int32_t) override { return nullptr; }

  std::string name;
  P<CCallLog> log;
  P<CFakeCoreWindowFactory> factory;
  // What getCursorPosition answers; a test moves the cursor by assigning to it.
  gui::SPoint cursor;
};

// A toolkit window whose core window comes from FakeCoreWindowFactoryName.
class CTestWindow : public gui::CWindow {
public:
  explicit CTestWindow(const char* name, const gui::SWindowParams& params = {}) : CWindow(params) {
    setName(String::fromLatin1(name));
  }
  // A window linked as if it were a top-level one: its core window exists
  // without a parent.
  void linkAsRoot(gui::IWindowSystem* system) {
    // The order matters. createOwnCoreWindow asks the window system for its factory, so that must
    // be resolved first, and onCoreWindowCreated may run only once setCoreWindow has stored the
    // result.
    resolveWindowSystems(system);
    createOwnCoreWindow();
    onCoreWindowCreated();
  }
  // A dynamic_cast is needed because the interface is a virtual base, from which static_cast
  // cannot go down. The result is null when there is no core window or it is of another class.
  CFakeCoreWindow* fakeCore() { return dynamic_cast<CFakeCoreWindow*>(getCoreWindow().get()); }

protected:
  void createOwnCoreWindow() override {
    P<IBase> found = getWindowSystem()->getFactory(String::fromLiteral(FakeCoreWindowFactoryName));
    auto* factory = checkedCastTo<IFakeCoreWindowFactory>(found.get());
    // The construction values passed here are what the factory keeps as lastParameters.
    setCoreWindow(factory->create(this, getConstructionValues()));
  }
};

// A layout manager that answers what it is given and logs its calls.
class CFakeLayout : public CObject, public virtual gui::ILayout {
public:
  // The last client set, held as a plain pointer; null again after the manager is detached.
  gui::ILayoutClient* client = nullptr;
  std::vector<std::string> calls;
  std::deque<bool> passAnswers;
  gui::SSizeHint hint;
  gui::SSizeHint lastSizeHint;
  CRect lastLayout;
  gui::SPoint lastOrigin;

  void setClient(gui::ILayoutClient* c) override {
    client = c;
    calls.push_back(c ? "setClient" : "setClient null");
  }
  void prepareLayout() override { calls.push_back("prepare"); }
  bool layoutPass(int32_t kind) override {
    // The kind becomes part of the entry, as in "pass 0", so count() needs the number as well.
    calls.push_back("pass " + std::to_string(kind));
    // Works like the queue in CFakeCoreWindow: once it is empty, further passes report no change.
    if (passAnswers.empty()) return false;
    bool answer = passAnswers.front();
    passAnswers.pop_front();
    return answer;
  }
  void finishLayout() override { calls.push_back("finish"); }
  void placeContent(const gui::SPoint& origin) override {
    lastOrigin = origin;
    calls.push_back("place");
  }
  void setSizeHint(const gui::SSizeHint& h) override {
    lastSizeHint = h;
    calls.push_back("setSizeHint");
  }
  // Gives the same hint for each kind and does not log which kind was asked for.
  gui::SSizeHint computeSizeHint(int32_t) override {
    calls.push_back("compute");
    return hint;
  }
  bool isLayoutFixed() override { return false; }
  void fitSize(gui::SSizeHint&) override { calls.push_back("fit"); }
  // Only records the rectangle; no item is moved or sized.
  void doLayout(const CRect& content) override {
    lastLayout = content;
    calls.push_back("doLayout");
  }
  size_t count(const std::string& call) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
};

// A drawing surface that keeps its origin and clip stack as the real ones
// do and logs the clipped, translated calls.
class CFakeDraw : public CObject, public virtual gui::IDraw {
public:
  // Holds copies of the origin and of the whole clip stack, so drawing after saveState cannot
  // alter a saved state. The colour is not part of it.
  class CState : public CObject, public virtual gui::IDrawState {
  public:
    CState(gui::SPoint origin, std::vector<CRect> clips) : origin(origin), clips(std::move(clips)) {}
    gui::SPoint origin;
    std::vector<CRect> clips;
  };

  // The device rectangle is the bottom of the clip stack and popClip leaves it there, so
  // clips.back() is valid without a check.
  explicit CFakeDraw(const CRect& device) { clips.push_back(device); }

  std::vector<std::string> calls;
  gui::SPoint origin;
  std::vector<CRect> clips;  // device coordinates
  CColor color;

  static std::string text(const CRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," + std::to_string(r.height);
  }
  // Adds the current origin to the position; the size stays as it is.
  CRect toDevice(const CRect& r) const { return {r.x + origin.x, r.y + origin.y, r.width, r.height}; }

  void setColor(CColor c) override { color = c; }
  CColor getColor() override { return color; }
  void setOpacity(double) override {}
  double getOpacity() override { return 1.0; }
  void multiplyOpacity(double) override {}
  void setFont(const P<gui::IFont>&) override {}
  P<gui::IFont> getFont() override { return nullptr; }
  void translate(const gui::SPoint& d) override {
    // Translations add up: 10,0 followed by 5,5 gives an origin of 15,5. Clips pushed earlier do
    // not move, since they are stored in device coordinates.
    origin.x += d.x;
    origin.y += d.y;
    calls.push_back("translate " + std::to_string(d.x) + "," + std::to_string(d.y));
  }
  void pushClip(const CRect& r) override {
    // A new clip can only narrow the current one. On a 100 by 100 device with the origin at 10,10,
    // pushing {80, 0, 50, 20} becomes {90, 10, 50, 20} in device coordinates and is cut to {90,
    // 10, 10, 20}. The log keeps the rectangle as it was passed in.
    clips.push_back(toDevice(r).intersection(clips.back()));
    calls.push_back("pushClip " + text(r));
  }
  void popClip() override {
    if (clips.size() > 1) clips.pop_back();
  }
  void replaceClip(const CRect& r) override {
    // With only the device rectangle on the stack there is nothing to replace, so this pushes
    // instead, and logs as a push.
    if (clips.size() < 2) return pushClip(r);
    // Intersects with the entry below the top, not with the top itself, so the new clip may be
    // larger than the one it replaces. This path adds no log entry.
    clips.back() = toDevice(r).intersection(clips[clips.size() - 2]);
  }
  CRect getClip() override {
    const CRect& c = clips.back();
    // Converts back to the caller's coordinates by taking the origin off again: the clip {90, 10,
    // 10, 20} reads as {80, 0, 10, 20} when the origin is 10,10.
    return {c.x - origin.x, c.y - origin.y, c.width, c.height};
  }
  P<gui::IDrawState> saveState() override { return makeP<CState>(origin, clips); }
  void restoreState(const P<gui::IDrawState>& s) override {
    // Expects a state that came from a CFakeDraw's saveState. Origin and clips are replaced
    // together, which undoes translations and pushes made in between.
    auto* state = checkedCastTo<CState>(s.get());
    origin = state->origin;
    clips = state->clips;
    calls.push_back("restore");
  }
  int32_t getTextWidth(const String& t) override { return t.getLength() * 7; }
  gui::SSize getTextSize(const String& t) override { return {t.getLength() * 7, 13}; }
  void drawPixel(const gui::SPoint&) override {}
  void drawLine(const gui::SPoint&, const gui::SPoint&) override {}
  void drawRect(const CRect&) override {}
  // Logged in device coordinates, as a painter's result would land.
  void fillRect(const CRect& r) override { calls.push_back("fillRect " + text(toDevice(r))); }
  void drawEllipse(const CRect&, int32_t) override {}
  void fillEllipse(const CRect&) override {}
  void drawText(const gui::SPoint&, const String&) override {}
  void drawTextInRect(const CRect&, const String&, double, double, bool) override {}
  // Returns the text unshortened, whatever width is given.
  String fitText(const String& t, int32_t) override { return t; }
  gui::SSize measureTextBlock(const String&, int32_t, int32_t*, gui::ITextRuns*, double) override { return {}; }
  void drawTextBlock(const CRect&, const String&, double, double, bool, gui::ITextRuns*, double) override {}
  void drawImage(const gui::SPoint&, gui::IImage*, const CRect*, int32_t) override {}
  void drawImageScaled(const CRect&, gui::IImage*, const CRect*, int32_t) override {}
  void drawIcon(const gui::SPoint&, IIcon*) override {}
  void flush() override {}
};

// A timer that fires only when the test says so.
class CFakeTimer : public CObject, public virtual ITimer {
public:
  void setInterval(uint32_t ms) override { interval = ms; }
  uint32_t getInterval() override { return interval; }
  // A one-shot start looks the same as a repeating one afterwards; only running is set.
  void startOnce() override { start(); }
  void start() override { running = true; }
  void stop() override { running = false; }
  bool isRunning() override { return running; }
  // Runs the callbacks whether or not the timer is running, and leaves running as it is. A test
  // that cares should check isRunning() first.
  void fire() { callbacks.callAll(this); }

  uint32_t interval = 1000;
  bool running = false;
};

// Keeps the timers it hands out in order of creation, so a test can reach the one that the code
// under test asked for, for example made[0], and fire it.
class CFakeTimerManager : public CObject, public virtual ITimerManager {
public:
  P<ITimer> createTimer() override {
    P<CFakeTimer> timer = makeP<CFakeTimer>();
    made.push_back(timer);
    return timer;
  }
  std::vector<P<CFakeTimer>> made;
};

// Records the window notifications it gets as "<listener> <event> <window>".
class CRecordingListener : public CObject,
                           public virtual gui::IWindowVisibilityListener,
                           public virtual gui::IWindowDisplayLinkListener,
                           public virtual gui::IWindowRectListener,
                           public virtual IObjectDestructListener {
public:
  // Given the same log as the window system, its entries fall between those of the core windows,
  // so a test can check when a notification came.
  CRecordingListener(std::string name, const P<CCallLog>& log) : name(std::move(name)), log(log) {}
  void onVisibilityChanged(gui::IWindow* w) override { log->add(name + " visibility " + nameOf(w)); }
  void onDisplayLinked(gui::IWindow* w) override { log->add(name + " linked " + nameOf(w)); }
  void onDisplayUnlinked(gui::IWindow* w) override { log->add(name + " unlinked " + nameOf(w)); }
  void onRectChanged(gui::IWindow* w) override { log->add(name + " rect " + nameOf(w)); }
  // Names only the listener, not the object being destroyed.
  void onObjectDestruct(IBase*) override { log->add(name + " destruct"); }

  std::string name;
  P<CCallLog> log;
};

} // namespace veko::test
