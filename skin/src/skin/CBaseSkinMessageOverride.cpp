/*
 * Hooks a window's colour-change and destroy events to the applier: the first skins the window and
 * its children again, the second drops the window from the applier's list. Detaching must name the
 * same handlers and the same object as attaching, since Unbind matches on them.
 */
#include "skin/CBaseSkinMessageOverride.h"

#include <wx/window.h>

#include "skin/CSkinApplier.h"

namespace common::skin {

void CBaseSkinMessageOverride::onColours(wxSysColourChangedEvent& event) {
  if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject())) applier.applySkinToWindowTree(window);
  // Without Skip, wx would stop here and the window's other handlers would miss the event.
  event.Skip();
}

void CBaseSkinMessageOverride::onDestroy(wxWindowDestroyEvent& event) {
  // Only the window itself: a child's destruction is not ours to handle.
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (window && event.GetWindow() == window) applier.forgetWindow(window);
  event.Skip();
}

void CBaseSkinMessageOverride::attach(wxWindow* window) {
  if (!window) return;
  window->Bind(wxEVT_SYS_COLOUR_CHANGED, &CBaseSkinMessageOverride::onColours, this);
  window->Bind(wxEVT_DESTROY, &CBaseSkinMessageOverride::onDestroy, this);
}

void CBaseSkinMessageOverride::detach(wxWindow* window) {
  if (!window) return;
  window->Unbind(wxEVT_SYS_COLOUR_CHANGED, &CBaseSkinMessageOverride::onColours, this);
  window->Unbind(wxEVT_DESTROY, &CBaseSkinMessageOverride::onDestroy, this);
}

} // namespace common::skin
