/*
 * Makes the factory objects that create native windows, menus and dialogs, and registers them by
 * name. registerFactories gets the whole list from createCoreFactories and then hands over its
 * entries in order. Most kinds differ only in their interface and in what they build, so two class
 * templates carry the shared body and the named classes just supply the arguments. For a window
 * kind, a create call passes through the template to a maker function, which builds the control.
 * Factories that need the window system keep it as a plain pointer without a reference, so it must
 * outlive them.
 */
#include "veko/gui/win32/factories/CoreFactories.h"

#include "veko/base/Cast.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/gui/core/ICoreFrameWindowFactory.h"
#include "veko/gui/core/ICoreModalFrameWindow.h"
#include "veko/gui/win32/controls/CCoreButton.h"
#include "veko/gui/win32/controls/CCoreCanvasWindow.h"
#include "veko/gui/win32/controls/CCoreMenus.h"
#include "veko/gui/win32/controls/CCoreTextControls.h"
#include "veko/gui/win32/controls/CFileDialogs.h"
#include "veko/gui/win32/controls/CMessageBox.h"
#include "veko/gui/win32/factories/FactoryInterfaces.h"
#include "veko/gui/win32/system/CWindowSystem.h"
#include "veko/gui/win32/windows/CCoreModalFrameWindow.h"

namespace veko::gui::win32 {

namespace {

// Casts the general window to the interface a control needs. The result is a borrowed pointer,
// which adds no reference to the window.
template <class T>
T* windowAs(IWindow* window) {
  auto* typed = castTo<T>(window);
  // A window of the wrong kind is stopped here, before any control is created, and the error
  // carries both the window and the type that was wanted.
  if (!typed) throw CCastError(window, typeid(T));
  return typed;
}

// The controls with a class of their own, made over the toolkit control
// they stand for.
template <class Control, class Window>
P<Control> makeControl(IWindow* w, IWin32WindowSystem* s, const P<IValueList>& p) {
  // Only Window has to be named besides Control, as the cast happens here: a text area, for
  // instance, is built over an ITextField and an edit area over an IEditField.
  return Control::create(windowAs<Window>(w), s, p);
}

// The canvas takes the window as it is, without a cast, and its value list is ignored. The
// signature still matches the other makers so that TCoreWindowKindFactory can call it in the same
// way.
P<ICoreWindow> makeCanvasWindow(IWindow* w, IWin32WindowSystem* s, const P<IValueList>&) {
  return makeP<CCoreCanvasWindow>(w, s);
}

// The widgets of the kinds that need no operations beyond a plain core
// window's, each the nearest GTK widget.
GtkWidget* newDrawingArea() { return gtk_drawing_area_new(); }
GtkWidget* newTreeView() { return gtk_tree_view_new(); }
GtkWidget* newCheckButton() { return gtk_check_button_new(); }
// Null adjustments make GTK create a horizontal and a vertical one for the layout itself.
GtkWidget* newLayout() { return gtk_layout_new(nullptr, nullptr); }
GtkWidget* newComboBox() { return gtk_combo_box_text_new(); }
GtkWidget* newProgressBar() { return gtk_progress_bar_new(); }
// The slider starts with the range 0 to 100 in steps of 1.
GtkWidget* newSlider() { return gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 100, 1); }
// A null group puts each radio button in a new group of its own, so GTK does not switch one off
// when another is chosen.
GtkWidget* newRadioButton() { return gtk_radio_button_new(nullptr); }
GtkWidget* newNotebook() { return gtk_notebook_new(); }

// The widget function is a template argument rather than a parameter, so each instantiation has
// the plain three-argument form that a factory's Make expects. makeGeneric<newSlider>, for
// example, is a complete maker for sliders.
template <GtkWidget* (*Widget)()>
P<ICoreWindow> makeGeneric(IWindow* w, IWin32WindowSystem* s, const P<IValueList>&) {
  // A new widget is made on each call. The value list is not used for these kinds.
  return makeP<CCoreGenericControl>(w, Widget(), s);
}

// What every core-window kind's factory is: its interface, one call of the
// kind's creator with the stored window system.
template <class Interface, auto Make>
class TCoreWindowKindFactory : public CObject, public virtual Interface {
public:
  explicit TCoreWindowKindFactory(IWin32WindowSystem* ws) : windowSystem(ws) {}
  // Make is fixed at compile time, so a maker whose result does not convert to the interface's
  // CoreInterface fails to compile instead of failing at run time.
  P<typename Interface::CoreInterface> create(IWindow* window, const P<IValueList>& parameters) override {
    return Make(window, windowSystem, parameters);
  }

private:
  IWin32WindowSystem* windowSystem;
};

// The menu counterpart of the template above: its kinds share the class CCoreMenu and differ by an
// enum value, so a Kind takes the place of the maker function.
template <class Interface, CCoreMenu::Kind Kind>
class TCoreMenuKindFactory : public CObject, public virtual Interface {
public:
  explicit TCoreMenuKindFactory(IWin32WindowSystem* ws) : windowSystem(ws) {}
  // The element is passed on unchecked as an IBase; no cast to a particular menu interface happens
  // here, unlike in windowAs.
  P<IBase> create(IBase* element) override { return makeP<CCoreMenu>(element, Kind, windowSystem); }

private:
  IWin32WindowSystem* windowSystem;
};

} // namespace

// One class per registered kind.
class CCoreFrameWindowFactory final : public CObject, public virtual ICoreFrameWindowFactory {
public:
  explicit CCoreFrameWindowFactory(IWin32WindowSystem* ws) : windowSystem(ws) {}
  P<ICoreFrameWindow> create(IFrameWindow* frame, const P<IValueList>& parameters) override {
    return CCoreFrameWindow::create(frame, windowSystem, parameters);
  }
  // Builds the core window from a handle the caller already has. Neither the window system nor a
  // value list takes part on this path.
  P<ICoreFrameWindow> createForHandle(IFrameWindow* frame, NativeWindowHandle handle) override {
    // The cast is not checked at run time, so the handle must really point to a GtkWidget.
    return CCoreFrameWindow::createForHandle(frame, static_cast<GtkWidget*>(handle));
  }

private:
  IWin32WindowSystem* windowSystem;
};

// Its create takes an IModalFrameWindow instead of an IWindow, so the frame needs no cast on the
// way, and it does not fit the template's signature.
class CCoreModalFrameWindowFactory final : public CObject, public virtual ICoreModalFrameWindowFactory {
public:
  explicit CCoreModalFrameWindowFactory(IWin32WindowSystem* ws) : windowSystem(ws) {}
  P<ICoreModalFrameWindow> create(IModalFrameWindow* frame, const P<IValueList>& parameters) override {
    return CCoreModalFrameWindow::create(frame, windowSystem, parameters);
  }

private:
  IWin32WindowSystem* windowSystem;
};

// The inherited constructor is all these classes add to the template. Being separate types, they
// let a kind get behaviour of its own later without touching the others.
class CCoreButtonFactory final : public TCoreWindowKindFactory<ICoreButtonFactory, &makeControl<CCoreButton, IButton>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreImageButtonFactory final
    : public TCoreWindowKindFactory<ICoreImageButtonFactory, &makeControl<CCoreImageButton, IImageButton>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreTextFieldFactory final
    : public TCoreWindowKindFactory<ICoreTextFieldFactory, &makeControl<CCoreTextField, ITextField>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
// Text fields and text areas are both made over an ITextField; the control class alone tells them
// apart.
class CCoreTextAreaFactory final
    : public TCoreWindowKindFactory<ICoreTextAreaFactory, &makeControl<CCoreTextArea, ITextField>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreEditFieldFactory final
    : public TCoreWindowKindFactory<ICoreEditFieldFactory, &makeControl<CCoreEditField, IEditField>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreEditAreaFactory final
    : public TCoreWindowKindFactory<ICoreEditAreaFactory, &makeControl<CCoreEditArea, IEditField>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreCanvasWindowFactory final : public TCoreWindowKindFactory<ICoreCanvasWindowFactory, &makeCanvasWindow> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreImageDisplayFactory final
    : public TCoreWindowKindFactory<ICoreImageDisplayFactory, &makeGeneric<newDrawingArea>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreTableViewFactory final : public TCoreWindowKindFactory<ICoreTableViewFactory, &makeGeneric<newTreeView>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
// Uses the same tree view widget as the plain table view. The two remain distinct through their
// interfaces and registered names.
class CCoreCheckTableViewFactory final
    : public TCoreWindowKindFactory<ICoreCheckTableViewFactory, &makeGeneric<newTreeView>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreCheckBoxFactory final : public TCoreWindowKindFactory<ICoreCheckBoxFactory, &makeGeneric<newCheckButton>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
// The three scroll panel kinds, this one and the two that follow, are all built on a GTK layout.
class CCoreScrollPanelFactory final : public TCoreWindowKindFactory<ICoreScrollPanelFactory, &makeGeneric<newLayout>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreScrollContentPanelFactory final
    : public TCoreWindowKindFactory<ICoreScrollContentPanelFactory, &makeGeneric<newLayout>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreScrollTopPanelFactory final
    : public TCoreWindowKindFactory<ICoreScrollTopPanelFactory, &makeGeneric<newLayout>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreDropListFactory final : public TCoreWindowKindFactory<ICoreDropListFactory, &makeGeneric<newComboBox>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreProgressBarFactory final
    : public TCoreWindowKindFactory<ICoreProgressBarFactory, &makeGeneric<newProgressBar>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreSliderBarFactory final : public TCoreWindowKindFactory<ICoreSliderBarFactory, &makeGeneric<newSlider>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};

// The dialog factories hold no window system, since the dialogs are built from the caller's values
// alone.
class CFileDialogFactory final : public CObject, public virtual IFileDialogFactory {
public:
  P<IFileDialog> create(int32_t mode, int32_t options, IBase* filters, bool noFilters, int32_t filterIndex,
                        IBase* start, bool noStart) override {
    // The two flags travel beside their pointers to the dialog, which gets both; this factory does
    // not compare them.
    return makeP<CFileDialog>(mode, options, filters, noFilters, filterIndex, start, noStart);
  }
};

class CFolderDialogFactory final : public CObject, public virtual IFolderDialogFactory {
public:
  P<IFolderDialog> create(int32_t options) override { return makeP<CFolderDialog>(options); }
};

class CMessageBoxFactory final : public CObject, public virtual IMessageBoxFactory {
public:
  P<IMessageBox> create(const String& title, const String& text, int32_t icon, int32_t buttons) override {
    return makeP<CMessageBox>(title, text, icon, buttons);
  }
  // Creates, runs and drops a box in one call, and returns the number that run gives for the
  // answer. The unnamed first argument has no effect.
  int32_t show(IBase*, IWindow* owner, const String& title, const String& text, int32_t icon,
               int32_t buttons) override {
    P<IMessageBox> box = create(title, text, icon, buttons);
    // The owner has to be set before run. A null owner leaves the box without one.
    if (owner) box->setOwner(owner);
    return box->run();
  }
};

// Has its own class because create takes the extra date flag that picks the widget; the value list
// is ignored.
class CCoreDateTimePickerFactory final : public CObject, public virtual ICoreDateTimePickerFactory {
public:
  explicit CCoreDateTimePickerFactory(IWin32WindowSystem* ws) : windowSystem(ws) {}
  P<ICoreWindow> create(IWindow* window, const P<IValueList>&, bool date) override {
    // The time form is a plain number field that counts from 0 to 86399 in steps of 1, which gives
    // 86400 values, as many as a day has seconds.
    GtkWidget* widget = date ? gtk_calendar_new() : gtk_spin_button_new_with_range(0, 86399, 1);
    return makeP<CCoreGenericControl>(window, widget, windowSystem);
  }

private:
  IWin32WindowSystem* windowSystem;
};

class CCoreSelectFieldFactory final
    : public TCoreWindowKindFactory<ICoreSelectFieldFactory, &makeGeneric<newRadioButton>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
class CCoreTabViewFactory final : public TCoreWindowKindFactory<ICoreTabViewFactory, &makeGeneric<newNotebook>> {
  using TCoreWindowKindFactory::TCoreWindowKindFactory;
};
// From here on the classes fill in the menu template, each with one CCoreMenu kind.
class CCoreMenuItemFactory final : public TCoreMenuKindFactory<ICoreMenuItemFactory, CCoreMenu::Item> {
  using TCoreMenuKindFactory::TCoreMenuKindFactory;
};
class CCoreMenuSeparatorFactory final : public TCoreMenuKindFactory<ICoreMenuSeparatorFactory, CCoreMenu::Separator> {
  using TCoreMenuKindFactory::TCoreMenuKindFactory;
};
class CCoreSubMenuFactory final : public TCoreMenuKindFactory<ICoreSubMenuFactory, CCoreMenu::SubMenu> {
  using TCoreMenuKindFactory::TCoreMenuKindFactory;
};
class CCorePopupMenuFactory final : public TCoreMenuKindFactory<ICorePopupMenuFactory, CCoreMenu::PopupMenu> {
  using TCoreMenuKindFactory::TCoreMenuKindFactory;
};
class CCoreWindowMenuFactory final : public TCoreMenuKindFactory<ICoreWindowMenuFactory, CCoreMenu::WindowMenu> {
  using TCoreMenuKindFactory::TCoreMenuKindFactory;
};

namespace {

// The first operand is already a String, so the plus signs join text instead of failing on two
// character pointers. "CoreButton" becomes "veko.gui.CoreButtonFactory".
String name(const char* kind) { return String::fromLiteral("veko.gui.") + kind + "Factory"; }

} // namespace

// Builds the list in the order in which it is later registered. If a constructor throws partway,
// the local list is destroyed and gives up its references to the factories made so far.
std::vector<SNamedFactory> createCoreFactories(IWin32WindowSystem* ws) {
  std::vector<SNamedFactory> list;
  // The kind is the bare middle of the name; the prefix and the suffix are added here so that they
  // cannot differ between entries. The list entry holds a reference to its factory.
  auto add = [&](const char* kind, P<IBase> factory) { list.push_back({name(kind), factory}); };
  add("CoreFrameWindow", makeP<CCoreFrameWindowFactory>(ws));
  add("CoreModalFrameWindow", makeP<CCoreModalFrameWindowFactory>(ws));
  add("CoreButton", makeP<CCoreButtonFactory>(ws));
  add("CoreImageButton", makeP<CCoreImageButtonFactory>(ws));
  add("CoreTextField", makeP<CCoreTextFieldFactory>(ws));
  add("CoreTextArea", makeP<CCoreTextAreaFactory>(ws));
  add("CoreEditField", makeP<CCoreEditFieldFactory>(ws));
  add("CoreEditArea", makeP<CCoreEditAreaFactory>(ws));
  add("CoreCanvasWindow", makeP<CCoreCanvasWindowFactory>(ws));
  add("CoreImageDisplay", makeP<CCoreImageDisplayFactory>(ws));
  add("CoreTableView", makeP<CCoreTableViewFactory>(ws));
  add("CoreCheckTableView", makeP<CCoreCheckTableViewFactory>(ws));
  add("CoreCheckBox", makeP<CCoreCheckBoxFactory>(ws));
  add("CoreScrollPanel", makeP<CCoreScrollPanelFactory>(ws));
  add("CoreScrollContentPanel", makeP<CCoreScrollContentPanelFactory>(ws));
  add("CoreScrollTopPanel", makeP<CCoreScrollTopPanelFactory>(ws));
  add("CoreDropList", makeP<CCoreDropListFactory>(ws));
  add("CoreProgressBar", makeP<CCoreProgressBarFactory>(ws));
  add("CoreSliderBar", makeP<CCoreSliderBarFactory>(ws));
  add("FileDialog", makeP<CFileDialogFactory>());
  add("FolderDialog", makeP<CFolderDialogFactory>());
  add("MessageBox", makeP<CMessageBoxFactory>());
  add("CoreDateTimePicker", makeP<CCoreDateTimePickerFactory>(ws));
  add("CoreSelectField", makeP<CCoreSelectFieldFactory>(ws));
  add("CoreTabView", makeP<CCoreTabViewFactory>(ws));
  add("CoreMenuItem", makeP<CCoreMenuItemFactory>(ws));
  add("CoreMenuSeparator", makeP<CCoreMenuSeparatorFactory>(ws));
  add("CoreSubMenu", makeP<CCoreSubMenuFactory>(ws));
  add("CorePopupMenu", makeP<CCorePopupMenuFactory>(ws));
  add("CoreWindowMenu", makeP<CCoreWindowMenuFactory>(ws));
  return list;
}

// Passes this window system to the factories as their stored pointer, so it runs on an object that
// is already able to give its own address away.
void CWindowSystem::registerFactories() {
  std::vector<SNamedFactory> list = createCoreFactories(this);
  // The list keeps its references until the loop has ended, so the raw pointer passed here is
  // valid for the whole call.
  for (const SNamedFactory& entry : list) registerFactory(entry.name, entry.factory.get());
}

} // namespace veko::gui::win32
