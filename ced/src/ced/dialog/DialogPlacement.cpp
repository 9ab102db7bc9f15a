#include "ced/dialog/DialogPlacement.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace ced {

namespace {

// The top-level window the window belongs over, when it is shown.
wxTopLevelWindow* ownerOf(wxTopLevelWindow* window) {
  wxWindow* parent = window->GetParent();
  auto* owner = parent ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent)) : nullptr;
  return owner && owner != window && owner->IsShown() && owner->GetHandle() ? owner : nullptr;
}

// The window's place on the screen with the manager's frame around it.
bool frameOf(GtkWidget* widget, GdkRectangle& rect) {
  GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!gdk) return false;
  gdk_window_get_frame_extents(gdk, &rect);
  return rect.width > 0 && rect.height > 0;
}

void placeOverOwner(wxTopLevelWindow* window) {
  wxTopLevelWindow* owner = ownerOf(window);
  if (!owner) return;
  GdkRectangle own, parent;
  if (!frameOf(window->GetHandle(), own) || !frameOf(owner->GetHandle(), parent)) return;
  // Left where it is only when its middle is near its parent's: a large
  // dialog at the screen's corner may still have its middle inside the
  // middle half of a small parent, as over a host's window.
  const int dx = own.x + own.width / 2 - (parent.x + parent.width / 2);
  const int dy = own.y + own.height / 2 - (parent.y + parent.height / 2);
  if (std::abs(dx) <= parent.width / 8 && std::abs(dy) <= parent.height / 8) return;
  int x = parent.x + (parent.width - own.width) / 2, y = parent.y + (parent.height - own.height) / 2;
  GdkDisplay* display = gtk_widget_get_display(owner->GetHandle());
  if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(owner->GetHandle()))) {
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    x = std::max(area.x, std::min(x, area.x + area.width - own.width));
    y = std::max(area.y, std::min(y, area.y + area.height - own.height));
  }
  gtk_window_move(GTK_WINDOW(window->GetHandle()), x, y);
}

// A window too small to be a dialog has not got its size yet: wx maps a
// new window before it sizes it, to learn the manager's decorations.
constexpr int SmallestDialog = 40;

// At its size, inside the manager's frame.
bool sized(wxTopLevelWindow* window) {
  GtkWidget* widget = window->GetHandle();
  GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
  GdkRectangle frame;
  return gdk && gdk_window_get_width(gdk) >= SmallestDialog && gdk_window_get_height(gdk) >= SmallestDialog &&
         frameOf(widget, frame) && frame.width >= SmallestDialog && frame.height >= SmallestDialog;
}

// A window is watched from its show until the person first works in it:
// wx maps a dialog at a size of its own and grows it to the size it asked
// for in steps, after the first placement, so each step that leaves it away
// from its parent places it again.
class CDialogPlacement : public wxEventFilter {
public:
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SHOW) {
      auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
      if (!window) return Event_Skip;
      forget(window);
      if (static_cast<wxShowEvent&>(event).IsShown() && ownerOf(window) && window->GetHandle()) {
        pending.push_back({window, false});
        // The manager's map (the X server's, not GTK's request) and the
        // window's size, whichever comes last, place it.
        g_signal_connect_data(window->GetHandle(), "map-event", G_CALLBACK(onMapped), this, nullptr,
                              G_CONNECT_AFTER);
      }
    } else if (type == wxEVT_SIZE) {
      if (auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject())) tryPlace(window);
    } else if (!pending.empty() && (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_KEY_DOWN)) {
      // From the person's first click or key in it on, it stays where it is.
      if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window))) forget(top);
    }
    return Event_Skip;
  }

private:
  struct SPending {
    wxWeakRef<wxTopLevelWindow> window;
    bool mapped;
  };

  static gboolean onMapped(GtkWidget* widget, GdkEvent*, gpointer self) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(onMapped), self);
    auto* placement = static_cast<CDialogPlacement*>(self);
    for (SPending& entry : placement->pending)
      if (entry.window && entry.window->GetHandle() == widget) {
        entry.mapped = true;
        placement->tryPlace(entry.window.get());
        break;
      }
    return FALSE;
  }
  // Places a watched window once it can; forgets the gone ones.
  void tryPlace(wxTopLevelWindow* window) {
    forget(nullptr);
    for (const SPending& entry : pending)
      if (entry.window.get() == window && entry.mapped && sized(window)) {
        placeOverOwner(window);
        return;
      }
  }
  // The window is no longer watched (null: the gone ones).
  void forget(wxTopLevelWindow* window) {
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const SPending& entry) { return !entry.window || entry.window.get() == window; }),
                  pending.end());
  }
  std::vector<SPending> pending;
};

} // namespace

void installDialogPlacement() {
  // The filter lives as long as the process's wx does.
  static CDialogPlacement* filter = [] {
    auto* made = new CDialogPlacement;
    wxEvtHandler::AddFilter(made);
    return made;
  }();
  (void)filter;
}

} // namespace ced
