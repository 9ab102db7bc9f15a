/*
 * Checks which events a redirector passes on to a target and that it refuses an event while it is
 * still forwarding one. CTarget counts arrivals and can call back into the redirector from within
 * ProcessEvent, which sets up the re-entrant case.
 */
#include <functional>

#include <gtest/gtest.h>
#include <wx/event.h>

#include "graphics/components/modal/CEventRedirector.h"

namespace {

using namespace graphics::components;

// A target that counts what reaches it and may hand the event back.
class CTarget : public wxEvtHandler {
public:
  bool ProcessEvent(wxEvent& event) override {
    ++seen;
    if (handBack) backResult = handBack(event);
    return true;
  }
  int seen = 0;
  std::function<bool(wxEvent&)> handBack;
  // Starts as true, so the false expected later proves that handBack ran and was refused.
  bool backResult = true;
};

TEST(EventRedirector, ForwardsTableTypesOnceAndNeverIdZero) {
  struct Case {
    const char* what;
    wxEventType type;
    int id;
    bool allTypes;
    bool forwarded;
  };
  // Id 0 is refused even for a type that is forwarded otherwise; allTypes lifts only the limit on
  // types.
  const Case cases[] = {
      {"menu command", wxEVT_MENU, 5, false, true},
      {"update UI", wxEVT_UPDATE_UI, 5, false, true},
      {"key down", wxEVT_KEY_DOWN, 5, false, true},
      {"key up", wxEVT_KEY_UP, 5, false, true},
      {"check box", wxEVT_CHECKBOX, 5, false, true},
      {"key down with id 0", wxEVT_KEY_DOWN, 0, false, false},
      {"button outside the table", wxEVT_BUTTON, 5, false, false},
      {"button with every type", wxEVT_BUTTON, 5, true, true},
  };
  for (const Case& c : cases) {
    CEventRedirector redirector;
    CTarget target;
    wxCommandEvent event(c.type, c.id);
    EXPECT_EQ(redirector.redirect(event, &target, c.allTypes), c.forwarded) << c.what;
    EXPECT_EQ(target.seen, c.forwarded ? 1 : 0) << c.what;
  }
  CEventRedirector redirector;
  wxCommandEvent event(wxEVT_MENU, 5);
  // A null target gives false.
  EXPECT_FALSE(redirector.redirect(event, nullptr));
}

TEST(EventRedirector, AnEventHandedBackIsNotForwardedAgain) {
  CEventRedirector redirector;
  CTarget target;
  // Runs while the outer redirect is still inside ProcessEvent; without the refusal the two would
  // call each other endlessly.
  target.handBack = [&](wxEvent& e) { return redirector.redirect(e, &target); };
  wxUpdateUIEvent event(12);
  EXPECT_TRUE(redirector.redirect(event, &target));
  EXPECT_EQ(target.seen, 1);
  EXPECT_FALSE(target.backResult);
  // Idle again: the next event goes through.
  target.handBack = nullptr;
  wxCommandEvent menu(wxEVT_MENU, 13);
  EXPECT_TRUE(redirector.redirect(menu, &target));
  EXPECT_EQ(target.seen, 2);
}

} // namespace
