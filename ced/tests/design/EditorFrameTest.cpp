/*
 * Checks the editor frame and the listener that joins it to a design page. The frame tests cover
 * closing with and without the save question, the starting sizes, and the route a menu command
 * takes between the frame, its redirect target and its current page. The listener tests cover the
 * entries added to a menu and the answers given around an edit. Frames live on the heap as
 * wxWidgets windows, while the test wizard lives on the stack and records what it was asked.
 */
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "DesignTestSupport.h"
#include "ced/design/CEditorFrame.h"
#include "ced/design/CEditorListener.h"
#include "support/WxScreenshot.h"

namespace {

using namespace designtest;

// A window that counts the commands it gets.
class CCountingWindow : public wxWindow {
public:
  // The handler does not call Skip(), so wxWidgets counts id 7001 as handled and looks no further.
  // Other ids are not recorded.
  explicit CCountingWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ids.push_back(event.GetId()); }, 7001);
  }
  std::vector<int> ids;
};

TEST(EditorFrame, AnUnsavedCloseAsksAndARefusalKeepsTheFrame) {
  widgettest::startApplication("ced-design");
  CTestWizard wizard;
  // The weak reference turns null when the window is deleted, so the test can watch the frame go
  // without holding a dangling pointer.
  wxWeakRef<ced::CEditorFrame> frame = new ced::CEditorFrame(&wizard, nullptr);
  frame->Show();
  wizard.answer = false;
  // Close(false) allows a veto, and its result says whether the close went through.
  EXPECT_FALSE(frame->Close(false));
  EXPECT_EQ(1, wizard.asked);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->IsShown());
  wizard.answer = true;
  EXPECT_TRUE(frame->Close(false));
  EXPECT_EQ(2, wizard.asked);
  // A closed top-level window is deleted later and not inside Close(), so the check has to wait
  // for the reference to empty.
  widgettest::waitFor([&] { return !frame; });
  EXPECT_FALSE(frame);
}

TEST(EditorFrame, AForcedCloseDoesNotAsk) {
  widgettest::startApplication("ced-design");
  CTestWizard wizard;
  // A refusal is preset so that a forced close that did ask would show up twice: in the count and
  // in a frame that stays.
  wizard.answer = false;
  wxWeakRef<ced::CEditorFrame> frame = new ced::CEditorFrame(&wizard, nullptr);
  frame->Close(true);
  EXPECT_EQ(0, wizard.asked);
  widgettest::waitFor([&] { return !frame; });
  EXPECT_FALSE(frame);
}

TEST(EditorFrame, IsSizedForTheScreen) {
  widgettest::startApplication("ced-design");
  CTestWizard wizard;
  auto* frame = new ced::CEditorFrame(&wizard, nullptr);
  // Expected sizes go through the same DPI scaling as the frame's, so the test does not depend on
  // a scale of 1.
  EXPECT_EQ(ced::scaleSizeToDpi(wxSize(800, 553)), frame->GetMinSize());
  // The test display is 1280 x 1024.
  EXPECT_EQ(ced::scaleSizeToDpi(wxSize(900, 650)), frame->GetSize());
  EXPECT_EQ(nullptr, frame->getRedirectTarget());
  frame->Destroy();
}

TEST(EditorFrame, HandsCommandsToTheRedirectTargetFirst) {
  widgettest::startApplication("ced-design");
  CTestWizard wizard;
  auto* frame = new ced::CEditorFrame(&wizard, nullptr);
  auto* target = new CCountingWindow(frame);
  int frameHeard = 0;
  frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++frameHeard; }, 7001);
  wxCommandEvent command(wxEVT_MENU, 7001);
  // Being a child of the frame is not enough: until it is set as the target, the window hears
  // nothing and the frame handles the command.
  frame->ProcessWindowEvent(command);
  EXPECT_TRUE(target->ids.empty());
  EXPECT_EQ(1, frameHeard);
  frame->setRedirectTarget(target);
  // The target consumes the command, so the frame's count stays at 1.
  frame->ProcessWindowEvent(command);
  EXPECT_EQ(std::vector<int>{7001}, target->ids);
  EXPECT_EQ(1, frameHeard);
  // Null switches redirection off, and the third pass raises the frame's count to 2.
  frame->setRedirectTarget(nullptr);
  frame->ProcessWindowEvent(command);
  EXPECT_EQ(2, frameHeard);
  frame->Destroy();
}

// Builds the page by hand because SPageHost uses a plain wxFrame. The command is sent to the frame
// and not to the page, so the one element in the document proves that the frame passed it on to
// the current page.
TEST(EditorFrame, CarriesADesignPageWhoseEditorGetsTheMenuCommands) {
  widgettest::startApplication("ced-design");
  CTestWizard wizard;
  auto* frame = new ced::CEditorFrame(&wizard, nullptr);
  auto* page = new CTestPanel(0, &wizard, frame);
  page->setWizard(&wizard);
  page->initialize();
  veko::P<ced::CItem> item = discItem();
  page->setItem(item.get());
  auto* bar = new wxMenuBar;
  page->addMenus(bar);
  frame->SetMenuBar(bar);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(page, 1, wxEXPAND);
  frame->SetSizer(sizer);
  frame->setCurrentPage(page);
  frame->Show();
  frame->Layout();
  wxCommandEvent table(wxEVT_MENU, ced::CEditorPanel::CmdTableOfContents);
  frame->ProcessWindowEvent(table);
  EXPECT_EQ(1, page->getEditorView()->getDocument()->getElementCount());
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "editor-frame-design-page"));
  page->detachEditor();
  frame->Destroy();
}

TEST(EditorListener, AddsTheCoverEntriesToTheInsertMenu) {
  // Runs once with bit 0x4000 as the defaults have it and once with it cleared. The bit decides
  // between an Acquire submenu at position 2 and no third entry at all.
  for (const uint32_t options : {ced::CWizard::DefaultOptions, ced::CWizard::DefaultOptions & ~0x4000u}) {
    SPageHost host(options, false);
    ced::CEditorListener listener(host.page);
    wxMenu menu;
    listener.onContextMenu(&menu);
    std::vector<int> ids = idsOf(menu);
    if (options & 0x4000) {
      ASSERT_EQ(3u, ids.size());
      wxMenuItem* acquire = menu.FindItemByPosition(2);
      ASSERT_TRUE(acquire->IsSubMenu());
      EXPECT_EQ("Acquire", s(acquire->GetItemLabel()));
      EXPECT_EQ((std::vector<SEntry>{{10200, "Acquire Image"}, {10201, "Acquire Image"}}),
                entriesOf(*acquire->GetSubMenu()));
    } else {
      // The 0 is the separator as idsOf() reports it, so Table of Contents sits at position 1 here
      // as well.
      EXPECT_EQ((std::vector<int>{0, 10202}), ids);
    }
    EXPECT_EQ("Table of Contents", s(menu.FindItemByPosition(1)->GetItemLabel()));
  }
}

TEST(EditorListener, NeverVetoesAndLetsTheEditorEdit) {
  SPageHost host(ced::CWizard::DefaultOptions, false);
  ced::CEditorListener listener(host.page);
  for (const auto& [undo, redo] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}})
    EXPECT_TRUE(listener.beforeOperation(nullptr, undo, redo));
  veko::P<graphics::components::COperation> operation;
  // Starts as true so that a listener leaving it untouched fails; it has to set false itself to
  // let the editor do the edit.
  bool handled = true;
  listener.onEditElement(nullptr, operation, handled);
  EXPECT_FALSE(handled);
  EXPECT_FALSE(operation);
}

} // namespace
