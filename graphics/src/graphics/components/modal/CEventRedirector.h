#pragma once

#include <map>

#include <wx/event.h>

namespace graphics::components {

// Forwards chosen events (menu commands, update-UI, keys, check boxes) to
// another handler exactly once: an event the target hands back, and any
// event with id 0, are not forwarded again.
class CEventRedirector {
public:
  CEventRedirector();

  // True when the target handled the event; allTypes forwards any type.
  bool redirect(wxEvent& event, wxEvtHandler* target, bool allTypes = false);

private:
  wxEventType forwardingType = 0;
  int forwardingId = 0;
  std::map<wxEventType, bool> types;
};

} // namespace graphics::components
