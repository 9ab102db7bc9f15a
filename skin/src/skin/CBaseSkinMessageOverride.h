#pragma once

#include <wx/event.h>

class wxWindow;

namespace common::skin {

class CSkinApplier;

// Keeps the applier's registered windows skinned: a change of the system
// colours (which resets theme colours) skins the window again, and a
// destroyed window leaves the applier's list.
class CBaseSkinMessageOverride {
public:
  explicit CBaseSkinMessageOverride(CSkinApplier& applier) : applier(applier) {}
  CBaseSkinMessageOverride(const CBaseSkinMessageOverride&) = delete;
  CBaseSkinMessageOverride& operator=(const CBaseSkinMessageOverride&) = delete;

  void attach(wxWindow* window);
  void detach(wxWindow* window);

private:
  void onColours(wxSysColourChangedEvent& event);
  void onDestroy(wxWindowDestroyEvent& event);

  CSkinApplier& applier;
};

} // namespace common::skin
