/*
 * Runs modal frames for real and checks how a run ends, what it returns and what it leaves behind.
 * makeFrame builds the window; runModal queues the steps, then blocks in ShowModal while they
 * click, press Escape or call closeModal from inside the loop. Steps mostly store what they see in
 * locals of the test, which are checked once the run is over. A frame outlives its run, so the
 * tests destroy it themselves and then call ProcessIdle, which deletes the windows waiting for
 * destruction.
 */
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/sstream.h>
#include <wx/timer.h>
#include <wx/validate.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "graphics/components/modal/CModalFrame.h"
#include "graphics/components/modal/CModalFrameXmlHandler.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"

namespace {

using namespace graphics::components;

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// A frame with OK and Cancel buttons and a text field.
CModalFrame* makeFrame(wxWindow* parent = nullptr) {
  auto* frame = new CModalFrame(parent, wxID_ANY, "Edit", wxDefaultPosition, wxSize(320, 160));
  // The panel is the only direct child, so the frame stretches it over its client area, and the
  // screenshot test can find it as the first child.
  auto* panel = new wxPanel(frame, wxID_ANY);
  // The id 100 is how the validator test finds this field.
  auto* text = new wxTextCtrl(panel, 100, "Some text");
  auto* ok = new wxButton(panel, wxID_OK, "OK");
  auto* cancel = new wxButton(panel, wxID_CANCEL, "Cancel");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(cancel, 0, wxALL, 4);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(panel, wxID_ANY, "A modal frame with a little content"), 0, wxALL, 6);
  column->Add(text, 0, wxEXPAND | wxALL, 6);
  column->Add(buttons, 0, wxALIGN_RIGHT);
  panel->SetSizer(column);
  return frame;
}

void click(wxWindow* frame, int id) {
  wxWindow* button = frame->FindWindow(id);
  // A failed assertion leaves only this function, not the test; a run whose closing click got lost
  // is then ended by the watchdog.
  ASSERT_NE(button, nullptr);
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  // Sent to the button itself; a command event that is not handled there travels up through the
  // panel to the frame, as a real click does.
  button->GetEventHandler()->ProcessEvent(event);
}

void pressEscape(wxWindow* frame) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(frame);
  // Handled synchronously, so the frame has reacted by the time this returns.
  frame->GetEventHandler()->ProcessEvent(key);
}

// Runs the frame modally; the steps run one after another inside its loop,
// each after the loop has dispatched the one before. A watchdog ends a run
// that does not end by itself.
struct SRun {
  int code = 0;
  // Set only by the watchdog, which also closes the frame with -2, a code that no test expects.
  bool timedOut = false;
};

SRun runModal(CModalFrame* frame, std::vector<std::function<void()>> steps) {
  SRun run;
  // Shared, not local, because a call posted with CallAfter may still be waiting when this
  // function has returned.
  auto queue = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  // The function stored here captures next itself, a cycle that would keep both objects alive;
  // replacing it with an empty function at the end breaks that cycle.
  auto next = std::make_shared<std::function<void(size_t)>>();
  *next = [queue, next](size_t i) {
    // Ends the chain after the last step, and also once the queue has been cleared.
    if (i >= queue->size()) return;
    (*queue)[i]();
    // Posted only after the step has returned, so a step that itself runs a nested modal loop
    // holds back the next one until that loop is over.
    wxTheApp->CallAfter([next, i] { (*next)(i + 1); });
  };
  // Must be posted before ShowModal, which does not return until the run ends; the first step then
  // runs inside its loop.
  wxTheApp->CallAfter([next] { (*next)(0); });
  wxTimer watchdog;
  // Capturing by reference is fine because the timer is a local, stopped before run and frame go
  // out of use.
  watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    run.timedOut = true;
    frame->closeModal(-2);
  });
  watchdog.StartOnce(20000);
  run.code = frame->ShowModal();
  watchdog.Stop();
  // Steps left over (after the run ended) must not outlive this call.
  queue->clear();
  *next = [](size_t) {};
  return run;
}

TEST(ModalFrame, RunsEndWithTheCodeOfHowTheyEnded) {
  struct Case {
    const char* what;
    std::function<void(CModalFrame*)> end;
    int expected;
  };
  // The buttons return their own id and Escape acts as Cancel. Ends without an answer (close box,
  // hiding, destroying) give -1, and closeModal passes its argument through.
  const Case cases[] = {
      {"OK button", [](CModalFrame* f) { click(f, wxID_OK); }, wxID_OK},
      {"Cancel button", [](CModalFrame* f) { click(f, wxID_CANCEL); }, wxID_CANCEL},
      {"Escape key", [](CModalFrame* f) { pressEscape(f); }, wxID_CANCEL},
      {"close box", [](CModalFrame* f) { f->Close(); }, -1},
      {"hidden by other code", [](CModalFrame* f) { f->Hide(); }, -1},
      {"destroyed by other code", [](CModalFrame* f) { f->Destroy(); }, -1},
      {"own code", [](CModalFrame* f) { f->closeModal(42); }, 42},
  };
  for (const Case& c : cases) {
    CModalFrame* frame = makeFrame();
    bool modalInside = false;
    // Two steps, so that isModal is read while the loop is running and before anything ends it.
    SRun run = runModal(frame, {[&] { modalInside = frame->isModal(); }, [&] { c.end(frame); }});
    EXPECT_FALSE(run.timedOut) << c.what;
    EXPECT_EQ(run.code, c.expected) << c.what;
    EXPECT_TRUE(modalInside) << c.what;
    EXPECT_FALSE(frame->isModal()) << c.what;
    // Alive and hidden: its owner reads it and destroys it.
    EXPECT_FALSE(frame->IsShown()) << c.what;
    // Holds for the "destroyed by other code" case too: a Destroy during the run ends the run but
    // leaves the object to its owner. Only the Destroy below, outside a run, schedules the
    // deletion.
    EXPECT_FALSE(wxPendingDelete.Member(frame)) << c.what;
    frame->Destroy();
    EXPECT_TRUE(wxPendingDelete.Member(frame)) << c.what;
  }
  // Deletes the frames that the loop has put on the pending list.
  wxTheApp->ProcessIdle();
}

class CRefusingValidator : public wxValidator {
public:
  explicit CRefusingValidator(int* transfers) : transfers(transfers) {}
  // A window keeps a clone of the validator it is given, so the test cannot reach that copy. The
  // counter is therefore shared by pointer and the switch is static.
  wxObject* Clone() const override { return new CRefusingValidator(transfers); }
  bool Validate(wxWindow*) override { return refuse ? false : true; }
  bool TransferFromWindow() override {
    ++*transfers;
    return true;
  }
  bool TransferToWindow() override { return true; }
  static inline bool refuse = true;

private:
  int* transfers;
};

TEST(ModalFrame, FailingValidatorKeepsTheFrameOpenAndApplyKeepsItOpen) {
  CModalFrame* frame = makeFrame();
  int transfers = 0;
  // The temporary may go away at once, as the field holds its own clone with the same pointer to
  // transfers.
  frame->FindWindow(100)->SetValidator(CRefusingValidator(&transfers));
  bool openAfterOk = false;
  bool openAfterApply = false;
  int transfersAfterOk = -1;
  // Set explicitly because the switch is static and this test leaves it false.
  CRefusingValidator::refuse = true;
  SRun run = runModal(frame, {
                                 [&] { click(frame, wxID_OK); },
                                 [&] {
                                   openAfterOk = frame->IsShown() && frame->getModalData()->isRunning();
                                   // Read here, before Apply, to show that a refused OK moved no
                                   // data at all.
                                   transfersAfterOk = transfers;
                                   CRefusingValidator::refuse = false;
                                   // The frame has no Apply button, so the event goes straight to
                                   // the frame.
                                   wxCommandEvent apply(wxEVT_BUTTON, wxID_APPLY);
                                   frame->GetEventHandler()->ProcessEvent(apply);
                                 },
                                 [&] {
                                   openAfterApply = frame->IsShown() && frame->getModalData()->isRunning();
                                   click(frame, wxID_OK);
                                 },
                             });
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(transfersAfterOk, 0);
  EXPECT_TRUE(openAfterApply);
  // One transfer from Apply and one from the final OK; the refused OK added none.
  EXPECT_EQ(transfers, 2);
  EXPECT_EQ(run.code, wxID_OK);
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(ModalFrame, EscapeWithoutAUsableCancelButtonGoesOnUnhandled) {
  struct Case {
    const char* what;
    std::function<void(wxWindow*)> spoil;
  };
  const Case cases[] = {
      {"disabled", [](wxWindow* b) { b->Disable(); }},
      {"hidden", [](wxWindow* b) { b->Hide(); }},
      {"missing", [](wxWindow* b) { b->Destroy(); }},
  };
  for (const Case& c : cases) {
    CModalFrame* frame = makeFrame();
    // Destroying a child window deletes it at once, so in the "missing" case the frame finds no
    // Cancel button later on.
    c.spoil(frame->FindWindow(wxID_CANCEL));
    bool skipped = false;
    bool openAfterEscape = false;
    SRun run = runModal(frame, {[&] {
                                  wxKeyEvent key(wxEVT_CHAR_HOOK);
                                  key.m_keyCode = WXK_ESCAPE;
                                  frame->GetEventHandler()->ProcessEvent(key);
                                  // A skipped event is one the frame left for others to handle.
                                  skipped = key.GetSkipped();
                                },
                                [&] {
                                  openAfterEscape = frame->getModalData()->isRunning();
                                  // Escape did not end the run, so the step must; the code 7
                                  // proves that the end came from here.
                                  frame->closeModal(7);
                                }});
    EXPECT_TRUE(skipped) << c.what;
    EXPECT_TRUE(openAfterEscape) << c.what;
    EXPECT_EQ(run.code, 7) << c.what;
    frame->Destroy();
  }
  wxTheApp->ProcessIdle();
}

TEST(ModalFrame, OtherWindowsAreDisabledDuringTheRunOnly) {
  auto* other = new wxFrame(nullptr, wxID_ANY, "other");
  other->Show();
  CModalFrame* frame = makeFrame();
  // Both flags start with the opposite of the expected value, so a step that never ran fails the
  // test.
  bool otherEnabled = true;
  bool frameEnabled = false;
  SRun run = runModal(frame, {[&] {
                                otherEnabled = other->IsEnabled();
                                frameEnabled = frame->IsEnabled();
                                click(frame, wxID_CANCEL);
                              }});
  EXPECT_EQ(run.code, wxID_CANCEL);
  EXPECT_FALSE(otherEnabled);
  EXPECT_TRUE(frameEnabled);
  // The state is restored by the time ShowModal returns, not at some later idle time.
  EXPECT_TRUE(other->IsEnabled());
  frame->Destroy();
  other->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(ModalFrame, EachRunHasItsOwnRecordAndTheFrameIsDialogLike) {
  CModalFrame* frame = makeFrame();
  EXPECT_TRUE(frame->GetExtraStyle() & wxTOPLEVEL_EX_DIALOG);
  EXPECT_TRUE(frame->GetWindowStyleFlag() & wxTAB_TRAVERSAL);
  // No record exists until the first run.
  EXPECT_FALSE(frame->getModalData());
  SRun first = runModal(frame, {[&] { click(frame, wxID_OK); }});
  // Holding a reference keeps the first record alive through the second run, so the two addresses
  // below can be compared.
  veko::P<CModalFrameModalData> firstRecord = frame->getModalData();
  ASSERT_TRUE(firstRecord);
  SRun second = runModal(frame, {[&] { click(frame, wxID_CANCEL); }});
  EXPECT_EQ(first.code, wxID_OK);
  EXPECT_EQ(second.code, wxID_CANCEL);
  EXPECT_NE(frame->getModalData().get(), firstRecord.get());
  // Only this test holds the first record now.
  EXPECT_EQ(firstRecord->getRefCount(), 1);
  // Hiding after the run finds a loop that no longer runs.
  frame->Hide();
  // Hiding during a run ends it with -1; here the finished run keeps the code it already had.
  EXPECT_EQ(frame->getModalData()->getReturnCode(), wxID_CANCEL);
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

// A run inside a run: ending the inner one leaves the outer one running.
TEST(ModalFrame, NestedRunsEndInTheirOwnOrder) {
  CModalFrame* outer = makeFrame();
  CModalFrame* inner = makeFrame(outer);
  SRun innerRun;
  bool outerRunningAfterInner = false;
  bool outerDisabledDuringInner = false;
  // The first step of outer starts the whole inner run, so the inner loop sits on top of the outer
  // one. The second step is posted only after the inner run has ended and finds outer still
  // running.
  SRun outerRun = runModal(outer, {[&] {
                                     innerRun = runModal(inner, {[&] {
                                                                   outerDisabledDuringInner = !outer->IsEnabled();
                                                                   click(inner, wxID_OK);
                                                                 }});
                                   },
                                   [&] {
                                     outerRunningAfterInner = outer->getModalData()->isRunning();
                                     click(outer, wxID_CANCEL);
                                   }});
  EXPECT_FALSE(innerRun.timedOut);
  EXPECT_FALSE(outerRun.timedOut);
  EXPECT_EQ(innerRun.code, wxID_OK);
  EXPECT_EQ(outerRun.code, wxID_CANCEL);
  EXPECT_TRUE(outerDisabledDuringInner);
  EXPECT_TRUE(outerRunningAfterInner);
  // inner is a child of outer, which would take it along when deleted, so it goes first.
  inner->Destroy();
  outer->Destroy();
  wxTheApp->ProcessIdle();
}

// Pumps the display until the condition holds or the deadline passes.
bool pumpUntil(const std::function<bool()>& condition) {
  // Allows 30 seconds, then gives up.
  wxLongLong deadline = wxGetLocalTimeMillis() + 30000;
  while (!condition() && wxGetLocalTimeMillis() < deadline) wxTheApp->Yield(true);
  // Asks once more, so the caller learns whether the condition holds and not merely that the wait
  // ended.
  return condition();
}

TEST(ModalFrame, FocusGoesBackToTheWindowThatHadItUnlessItWasDestroyed) {
  for (bool destroyIt : {false, true}) {
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    auto* field = new wxTextCtrl(other, wxID_ANY, "focus");
    other->Show();
    field->SetFocus();
    // Focus arrives from the window system some time after SetFocus. The wait has to come before
    // makeFrame, because the new frame is expected to know the focused window right away.
    ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == field; })) << "the field never took the focus";
    CModalFrame* frame = makeFrame();
    EXPECT_EQ(frame->getFocusWindow(), field);
    SRun run = runModal(frame, {[&] {
                                  // A step of its own, so the loop has dispatched the effects of
                                  // the destruction before OK ends the run.
                                  if (destroyIt) field->Destroy();
                                },
                                [&] { click(frame, wxID_OK); }});
    EXPECT_EQ(run.code, wxID_OK);
    // The remembered window must turn into null when it dies, or the end of the run would focus a
    // deleted object.
    EXPECT_EQ(frame->getFocusWindow(), destroyIt ? nullptr : field);
    if (!destroyIt) {
      EXPECT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == field; }));
    }
    frame->Destroy();
    other->Destroy();
    wxTheApp->ProcessIdle();
  }
}

TEST(ModalFrame, ResourceFramesOfTheSubclassRunModally) {
  wxXmlResource* resources = wxXmlResource::Get();
  resources->InitAllHandlers();
  // Inserted in front of the stock handlers; appended behind them, it would lose the node to the
  // handler for wxFrame, which accepts the same class. The resource system owns the handler.
  resources->InsertHandler(new CModalFrameXmlHandler);
  const char* xrc = R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxFrame" name="EditFrame" subclass="CModalFrame">
    <title>Edit text</title>
    <size>300,120</size>
    <style>wxCAPTION|wxTHICK_FRAME|wxCLOSE_BOX</style>
    <object class="wxPanel" name="panel">
      <object class="wxBoxSizer">
        <orient>wxVERTICAL</orient>
        <object class="sizeritem">
          <flag>wxALL</flag><border>8</border>
          <object class="wxStaticText" name="caption"><label>Loaded from a resource</label></object>
        </object>
        <object class="sizeritem">
          <flag>wxALL</flag><border>8</border>
          <object class="wxButton" name="wxID_OK"><label>OK</label></object>
        </object>
      </object>
    </object>
  </object>
</resource>)";
  wxStringInputStream input(xrc);
  // LoadDocument takes ownership, so the document is not deleted here.
  auto* document = new wxXmlDocument(input);
  ASSERT_TRUE(document->IsOk());
  ASSERT_TRUE(resources->LoadDocument(document, "modal-test.xrc"));
  wxObject* object = resources->LoadObject(nullptr, "EditFrame", "wxFrame");
  auto* frame = dynamic_cast<CModalFrame*>(object);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetTitle(), "Edit text");
  // wxTHICK_FRAME in the resource is another name for this flag.
  EXPECT_TRUE(frame->GetWindowStyleFlag() & wxRESIZE_BORDER);
  // The size given in the resource is that of the client area, without caption and borders.
  EXPECT_EQ(frame->GetClientSize(), wxSize(300, 120));
  SRun run = runModal(frame, {[&] { click(frame, wxID_OK); }});
  EXPECT_EQ(run.code, wxID_OK);
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(ModalFrame, HandlerWantsFramesOfExactlyTheSubclass) {
  CModalFrameXmlHandler handler;
  struct Case {
    const char* className;
    const char* subclass;
    bool wanted;
  };
  // Both attributes must match exactly, with case: neither a lower-case name nor a longer one
  // beginning with it is accepted.
  const Case cases[] = {
      {"wxFrame", "CModalFrame", true},   {"wxFrame", "cmodalframe", false}, {"wxFrame", "CModalFrameX", false},
      {"wxFrame", nullptr, false},        {"wxDialog", "CModalFrame", false},
  };
  for (const Case& c : cases) {
    wxXmlNode node(wxXML_ELEMENT_NODE, "object");
    node.AddAttribute("class", c.className);
    // A null leaves the attribute out altogether, which differs from giving it an empty value.
    if (c.subclass) node.AddAttribute("subclass", c.subclass);
    EXPECT_EQ(handler.CanHandle(&node), c.wanted) << c.className << " " << (c.subclass ? c.subclass : "-");
  }
}

TEST(ModalFrame, ScreenshotOfAModalFrame) {
  CModalFrame* frame = makeFrame();
  frame->Layout();
  bool painted = false;
  frame->GetChildren().front()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
    painted = true;
    // Lets the normal painting go on; the handler only takes note of it.
    e.Skip();
  });
  bool saved = false;
  wxTimer poll;
  // Grows only once painted is true, since the test below stops at its first half. The picture is
  // thus taken on the fifth tick after the first paint.
  int polls = 0;
  poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // Waits for the first paint, a few dispatches more, then reads the screen.
    if (!painted || ++polls < 5) return;
    // Stopped before saving, so that no further tick saves or clicks again.
    poll.Stop();
    saved = wxtest::saveScreenshot(frame, "modal-frame");
    click(frame, wxID_OK);
  });
  poll.Start(20);
  // No steps are passed: the poll timer ends the run, or the watchdog if no paint ever comes.
  SRun run = runModal(frame, {});
  // Needed when the watchdog ended the run; a later tick would use the destroyed frame.
  poll.Stop();
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(saved);
  EXPECT_EQ(run.code, wxID_OK);
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

} // namespace
