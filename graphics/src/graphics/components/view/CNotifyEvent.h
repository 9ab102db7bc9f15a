#pragma once

#include <wx/event.h>

namespace graphics::components {

// A notification of a view or an editor to its host: an event type, an id
// and two integers whose meaning the sender gives.
class CNotifyEvent : public wxEvent {
public:
  explicit CNotifyEvent(wxEventType type = wxEVT_NULL, int id = 0, int first = 0, int second = 0)
      : wxEvent(id, type), first(first), second(second) {}
  wxEvent* Clone() const override { return new CNotifyEvent(*this); }
  int getFirst() const { return first; }
  int getSecond() const { return second; }
  void setFirst(int value) { first = value; }
  void setSecond(int value) { second = value; }

private:
  int first;
  int second;
};

} // namespace graphics::components
