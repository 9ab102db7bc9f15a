#pragma once

// What a person does at a window, through XTest (wxUIActionSimulator): the
// pointer goes to a real control, clicks it, keys are typed into whatever
// has the focus. And what a person sees of its texts: labels cut off by
// their controls.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace wxtest {

// Runs the loop until the condition holds; false when the deadline passed.
// The loop sleeps until an event comes, or 10 ms have passed for a condition
// that no event of this process tells (the pointer, another process): a
// waiting test leaves the cores to the program and the X server.
inline bool pumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  const guint wake = g_timeout_add(10, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  bool held = true;
  while (!(held = condition()) && std::chrono::steady_clock::now() <= end) {
    // wx's idle time first: while it wants more, the loop does not sleep.
    const bool more = wxTheApp && wxTheApp->ProcessIdle();
    g_main_context_iteration(nullptr, !more);
  }
  g_source_remove(wake);
  return held;
}

// Moves the pointer to the screen point and waits until it is there: a
// click sent before the pointer arrived lands elsewhere.
inline ::testing::AssertionResult pointAt(const wxPoint& screen) {
  wxUIActionSimulator pointer;
  pointer.MouseMove(screen);
  if (pumpUntil([&] { return wxGetMousePosition() == screen; })) return ::testing::AssertionSuccess();
  const wxPoint at = wxGetMousePosition();
  return ::testing::AssertionFailure() << "the pointer stays at " << at.x << "," << at.y << ", not " << screen.x
                                       << "," << screen.y;
}

// Whether GTK has given a control the place wx gives it: wx knows a new
// size or position some turns of the loop before the toolkit lays the
// window out there, and a click at wx's place then misses.
inline bool laidOutAsWxSays(wxWindow* window) {
  if (window->IsTopLevel()) return true;
  GtkAllocation area;
  gtk_widget_get_allocation(window->GetHandle(), &area);
  return area.width == window->GetSize().x && area.height == window->GetSize().y && area.width > 1;
}

// Whether the pointer lies over a window of this program. The shared test
// display has no window manager and other test programs map windows there
// too, often at the screen's middle where dialogs open: one mapped after
// the window a click is meant for lies over it and takes the click. The
// window is raised then, as a person brings it to the front; a window of
// this program over it (a pop-up) is left as it is.
inline bool pointerOverThisProgram(GtkWidget* widget) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !widget) return true;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  const auto ours = [pointer] { return gdk_device_get_window_at_position(pointer, nullptr, nullptr) != nullptr; };
  // Another program may map a window again meanwhile: raised a few times.
  for (int raised = 0; raised < 5 && !ours(); ++raised) {
    GdkWindow* top = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    if (!top) return false;
    gdk_window_raise(top);
    pumpUntil(ours, std::chrono::seconds(2));
  }
  return ours();
}

// Clicks the window at a point of its own (its middle by default) once it
// is on the screen, laid out and holding still under the pointer.
inline ::testing::AssertionResult clickOn(wxWindow* window, wxPoint inside = wxDefaultPosition,
                                          int button = wxMOUSE_BTN_LEFT) {
  if (!window) return ::testing::AssertionFailure() << "no window to click";
  if (!pumpUntil([&] { return window->IsShownOnScreen(); }))
    return ::testing::AssertionFailure() << "\"" << window->GetName().utf8_string() << "\" is not on the screen";
  // A control whose allocation never matches goes on after a while, as
  // before this wait.
  pumpUntil([&] { return laidOutAsWxSays(window); }, std::chrono::seconds(5));
  const bool middle = inside == wxDefaultPosition;
  for (int moved = 0;; ++moved) {
    if (middle) inside = wxPoint(window->GetSize().x / 2, window->GetSize().y / 2);
    const wxPoint target = window->ClientToScreen(inside);
    ::testing::AssertionResult there = pointAt(target);
    if (!there) return there;
    // Laid out again while the pointer went: it goes where the window is now.
    if (window->ClientToScreen(middle ? wxPoint(window->GetSize().x / 2, window->GetSize().y / 2) : inside) == target ||
        moved == 5)
      break;
  }
  if (!pointerOverThisProgram(window->GetHandle()))
    return ::testing::AssertionFailure() << "another program's window lies over \""
                                         << window->GetName().utf8_string() << "\"";
  wxUIActionSimulator().MouseClick(button);
  return ::testing::AssertionSuccess();
}

// Clicks the window until what the click does is done: a loaded machine may
// lose a click, and a person then clicks again. Each click waits five
// seconds for its effect; false once the deadline passed.
inline ::testing::AssertionResult clickUntil(wxWindow* window, const std::function<bool()>& done,
                                             std::chrono::seconds deadline = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    ::testing::AssertionResult clicked = clickOn(window);
    if (!clicked) return clicked;
    if (pumpUntil(done, std::chrono::seconds(5))) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "clicking \"" << window->GetName().utf8_string() << "\" did nothing";
}

// Whether the loop runs inside a wait of the program's own that handles only
// some kinds of event, as wxClipboard's wait for the selection's owner, which
// a rich text's paste command starts at idle time: the toolkit holds clicks
// and keys back until that wait ends, and wxYield does nothing inside it. A
// step that clicks or types waits for a turn of the loop outside it.
inline bool inputHeldBack() {
  const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  return loop && loop->IsYielding() && !loop->IsEventAllowedInsideYield(wxEVT_CATEGORY_USER_INPUT);
}

// Whether the keys typed now reach the window: it is the focus of its
// top-level window, and that one is active or, being modal, takes the keys
// that reach the program's active window. FindFocus() names a window as soon
// as SetFocus() was called on it, before it holds anything.
inline bool holdsKeyboard(wxWindow* window) {
  if (!window) return false;
  GtkWidget* widget = window->GetConnectWidget();
  if (!gtk_widget_is_focus(widget)) return false;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (gtk_window_is_active(GTK_WINDOW(top))) return true;
  GtkWidget* grab = gtk_grab_get_current();
  if (!grab || gtk_widget_get_toplevel(grab) != top) return false;
  for (wxWindow* other : wxTopLevelWindows)
    if (GTK_IS_WINDOW(other->GetHandle()) && gtk_window_is_active(GTK_WINDOW(other->GetHandle()))) return true;
  return false;
}

// Clicks into the window as a person does before typing, and waits until the
// click's release reached it and it holds the keyboard: keys sent before that
// go to whatever held the keyboard then.
inline ::testing::AssertionResult clickToType(wxWindow* window, wxPoint inside = wxDefaultPosition) {
  if (!window) return ::testing::AssertionFailure() << "no window to type into";
  bool released = false;
  const auto release = [&released](wxMouseEvent& event) {
    released = true;
    event.Skip();
  };
  window->Bind(wxEVT_LEFT_UP, release);
  ::testing::AssertionResult clicked = clickOn(window, inside);
  const bool ready = clicked && pumpUntil([&] { return released && holdsKeyboard(window); });
  window->Unbind(wxEVT_LEFT_UP, release);
  if (!clicked) return clicked;
  if (ready) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << window->GetName().utf8_string() << "\" "
                                       << (released ? "does not hold the keyboard" : "never saw the click's release");
}

// The middle of a mapped GTK widget on the screen.
inline wxPoint widgetMiddle(GtkWidget* widget) {
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  // A widget without a window of its own lies at its allocation in its parent's.
  if (!gtk_widget_get_has_window(widget)) {
    x += area.x;
    y += area.y;
  }
  return wxPoint(x + area.width / 2, y + area.height / 2);
}

// Clicks a GTK widget in its middle, wherever it lies on the screen.
inline ::testing::AssertionResult clickWidget(GtkWidget* widget) {
  if (!widget) return ::testing::AssertionFailure() << "no widget to click";
  if (!pumpUntil([&] { return gtk_widget_get_mapped(widget) && gtk_widget_get_window(widget); }))
    return ::testing::AssertionFailure() << "the widget is not on the screen";
  ::testing::AssertionResult there = pointAt(widgetMiddle(widget));
  if (!there) return there;
  if (!pointerOverThisProgram(widget)) return ::testing::AssertionFailure() << "another program's window lies over the widget";
  wxUIActionSimulator().MouseClick();
  return ::testing::AssertionSuccess();
}

// The mapped widget among the toplevels' descendants that the test picks.
inline GtkWidget* findShown(const std::function<bool(GtkWidget*)>& picks) {
  GtkWidget* found = nullptr;
  std::function<void(GtkWidget*)> visit = [&](GtkWidget* widget) {
    if (found || !gtk_widget_get_mapped(widget)) return;
    if (picks(widget)) {
      found = widget;
      return;
    }
    if (GTK_IS_CONTAINER(widget)) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
      for (GList* child = children; child; child = child->next) visit(static_cast<GtkWidget*>(child->data));
      g_list_free(children);
    }
  };
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window; window = window->next) visit(static_cast<GtkWidget*>(window->data));
  g_list_free(windows);
  return found;
}

// Closes the pop-up menu or dialog that holds the widget, as the toolkit
// does on Escape: a walk whose click or key was lost ends instead of
// waiting inside the pop-up's own loop.
inline void closePopup(GtkWidget* widget) {
  for (GtkWidget* up = widget; up; up = gtk_widget_get_parent(up)) {
    if (GTK_IS_MENU(up)) return gtk_menu_shell_cancel(GTK_MENU_SHELL(up));
    if (GTK_IS_DIALOG(up)) return gtk_dialog_response(GTK_DIALOG(up), GTK_RESPONSE_CANCEL);
  }
}

// The title of the menu in the frame's menu bar, as GTK shows it: the
// bar's entry whose submenu is the menu's. Null when there is none.
inline GtkWidget* menuBarTitle(wxFrame* frame, wxMenu* menu) {
  wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
  if (!bar || !menu) return nullptr;
  GtkWidget* title = nullptr;
  GList* entries = gtk_container_get_children(GTK_CONTAINER(bar->GetHandle()));
  for (GList* entry = entries; entry; entry = entry->next)
    if (GTK_IS_MENU_ITEM(entry->data) && gtk_menu_item_get_submenu(GTK_MENU_ITEM(entry->data)) == menu->m_menu)
      title = static_cast<GtkWidget*>(entry->data);
  g_list_free(entries);
  return title;
}

// Opens the menu of the frame's menu bar at position by the pointer, as a
// person does, until its item with the id shows.
inline ::testing::AssertionResult openMenu(wxFrame* frame, int position, int id) {
  wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
  wxMenu* menu = bar && position < int(bar->GetMenuCount()) ? bar->GetMenu(size_t(position)) : nullptr;
  wxMenuItem* item = menu ? menu->FindItem(id) : nullptr;
  if (!item) return ::testing::AssertionFailure() << "no menu item " << id;
  GtkWidget* title = menuBarTitle(frame, menu);
  if (!title) return ::testing::AssertionFailure() << "menu " << position << " is not in the bar";
  // A click that a loaded machine lost opens nothing: the person clicks the
  // title again, once the menu has had its time to come.
  GtkWidget* entry = item->GetMenuItem();
  const auto shown = [&] { return gtk_widget_get_mapped(entry) && gtk_widget_get_window(entry); };
  for (int attempt = 0; attempt < 6 && !shown(); ++attempt) {
    if (attempt > 0 && gtk_widget_get_mapped(menu->m_menu)) break;
    ::testing::AssertionResult opened = clickWidget(title);
    if (!opened) return opened;
    pumpUntil(shown, std::chrono::seconds(10));
  }
  if (!shown() && !pumpUntil(shown)) return ::testing::AssertionFailure() << "menu " << position << " did not open";
  return ::testing::AssertionSuccess();
}

// Opens the menu of the frame's menu bar at position and chooses its item
// with the id, by the pointer, as a person does.
inline ::testing::AssertionResult chooseMenuItem(wxFrame* frame, int position, int id) {
  ::testing::AssertionResult opened = openMenu(frame, position, id);
  if (!opened) return opened;
  return clickWidget(frame->GetMenuBar()->GetMenu(size_t(position))->FindItem(id)->GetMenuItem());
}

// The labels of the window and of everything inside it that their controls
// cut off, each described as "text: shown of needed pixels"; and notebook
// tabs that do not fit beside each other (GTK then hides some behind arrows).
// Only what is on the screen counts.
inline std::vector<std::string> clippedLabels(wxWindow* window) {
  std::vector<std::string> found;
  if (!window || !window->GetHandle()) return found;
  std::function<void(GtkWidget*)> visit = [&](GtkWidget* widget) {
    if (!gtk_widget_get_mapped(widget)) return;
    if (GTK_IS_LABEL(widget)) {
      GtkLabel* label = GTK_LABEL(widget);
      const char* text = gtk_label_get_text(label);
      if (text && *text && gtk_label_get_ellipsize(label) == PANGO_ELLIPSIZE_NONE) {
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(gtk_label_get_layout(label), &ink, &logical);
        GtkAllocation area;
        gtk_widget_get_allocation(widget, &area);
        if (area.width < logical.width || area.height < logical.height)
          found.push_back(std::string(text) + ": " + std::to_string(area.width) + "x" + std::to_string(area.height) +
                          " of " + std::to_string(logical.width) + "x" + std::to_string(logical.height));
      }
    }
    if (GTK_IS_NOTEBOOK(widget)) {
      GtkNotebook* notebook = GTK_NOTEBOOK(widget);
      for (int page = 0; page < gtk_notebook_get_n_pages(notebook); ++page) {
        GtkWidget* tab = gtk_notebook_get_tab_label(notebook, gtk_notebook_get_nth_page(notebook, page));
        if (tab && !gtk_widget_get_child_visible(tab))
          found.push_back("tab " + std::to_string(page) + " of a notebook is hidden behind its arrows");
      }
    }
    if (GTK_IS_CONTAINER(widget)) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
      for (GList* child = children; child; child = child->next) visit(static_cast<GtkWidget*>(child->data));
      g_list_free(children);
    }
    // A notebook's tab labels are no children of the container's list.
    if (GTK_IS_NOTEBOOK(widget)) {
      GtkNotebook* notebook = GTK_NOTEBOOK(widget);
      for (int page = 0; page < gtk_notebook_get_n_pages(notebook); ++page)
        if (GtkWidget* tab = gtk_notebook_get_tab_label(notebook, gtk_notebook_get_nth_page(notebook, page)))
          visit(tab);
    }
  };
  visit(window->GetHandle());
  return found;
}

} // namespace wxtest
