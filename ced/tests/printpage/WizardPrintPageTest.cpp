/*
 * Drives the print page, ced::CPrintPanel, through the hooks a wizard calls on it, with a wizard
 * that has no windows of its own. The fixture ties that wizard, a page in a shown wxFrame and a
 * message recorder together, and the tests reach the page as a CWizardPage. State passes through
 * the wizard's project and options: canEnter decides on the project, enter brings the page in line
 * with both, and after leave the project is read back. The first test needs no fixture and checks
 * the page that makePrintPage builds.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "ced/app/CApp.h"
#include "ced/document/CDocument.h"
#include "ced/document/CItem.h"
#include "ced/document/CProject.h"
#include "ced/format/ItemTypes.h"
#include "ced/printpage/CPrintPanel.h"
#include "ced/wizard/core/CWizard.h"
#include "ced/wizard/pages/PageMakers.h"
#include "graphics/elements/CDrawingElements.h"
#include "support/WxScreenshot.h"

namespace {

class CRecordingMessages : public veko::CObject, public ced::IMessageBoxProvider {
public:
  // Answers wxOK at once, so no modal dialog holds up the test, and keeps the texts in call order.
  int showMessageBox(wxWindow*, const wxString& message, const wxString&, long) override {
    messages.push_back(message);
    return wxOK;
  }
  std::vector<wxString> messages;
};

// A wizard without windows that counts how often a page marked it modified.
class CPlainWizard : public ced::CWizard {
public:
  CPlainWizard() : CWizard(0) {}
  wxWindow* getFrameWindow() override { return nullptr; }
  veko::P<ced::IDisc> getDisc() override { return nullptr; }
  // Counts calls, not changes: setModified(false) counts too. The base call keeps the wizard's
  // real behaviour, which the project's modified flag is checked for.
  void setModified(bool modified) override {
    ++modifiedCalls;
    CWizard::setModified(modified);
  }
  void updateFrameTitle() override {}
  int modifiedCalls = 0;
};

class WizardPrintPage : public ::testing::Test {
protected:
  void SetUp() override {
    messages = veko::makeP<CRecordingMessages>();
    // The app gets a bare pointer while the messages member holds the object. TearDown resets it
    // to null before the fixture's members are destroyed.
    ced::CApp::getInstance()->setMessageBoxProvider(messages.get());
    frame = new wxFrame(nullptr, wxID_ANY, "print page in the wizard", wxDefaultPosition, wxSize(1000, 700));
    page = new ced::CPrintPanel(frame);
    page->setWizard(&wizard);
    frame->Show();
  }
  void TearDown() override {
    // The page is a child of the frame and goes with it, so it has no delete of its own.
    frame->Destroy();
    ced::CApp::getInstance()->setMessageBoxProvider(nullptr);
  }

  // The project's disc document in use with one drawn item on a two-disc paper.
  void addDiscDesign() {
    auto format = ced::CDocumentFormat::create();
    auto sheet = format->getSheet(0);
    // Both places go on sheet 0, so the design makes one sheet, not two. Their tops lie 130 apart,
    // more than the rectangle's side of 117.
    for (double top : {10.0, 140.0}) {
      auto place = sheet->addItem(ced::CSheetItemFormat::NewInstance(ced::ItemDisc).get());
      place->setLeftDistance(10);
      place->setTopDistance(top);
    }
    auto disc = wizard.getProject()->getDocument(ced::ItemDisc);
    disc->setFormat(format.get());
    disc->setUsed(true);
    disc->getItem(0)->getDocument()->addElement(
        veko::makeP<graphics::CGraphicRectangle>(graphics::CRectD(0, 0, 117, 117), *wxBLACK_PEN,
                                                 wxBrush(wxColour(200, 60, 40)))
            .get());
  }

  CPlainWizard wizard;
  wxFrame* frame = nullptr;
  ced::CPrintPanel* page = nullptr;
  veko::P<CRecordingMessages> messages;
};

TEST(PrintPageMaker, MakesTheRealPrintPageHiddenWithItsHint) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "maker");
  ced::CWizardPage* made = ced::makePrintPage(nullptr, frame);
  auto* page = dynamic_cast<ced::CPrintPanel*>(made);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(made->getName(), "ced_print_preview");
  EXPECT_FALSE(made->IsShown());
  ASSERT_NE(made->getHintLabel(), nullptr);
  EXPECT_EQ(made->getHintLabel()->GetName(), "HintLabel");
  EXPECT_NE(page->getPreview(), nullptr);
  frame->Destroy();
}

TEST_F(WizardPrintPage, AProjectWithoutDesignsKeepsTheWizardWhereItWas) {
  ced::CWizardPage* asPage = page;
  EXPECT_FALSE(asPage->canEnter(wizard.getProject(), 1, 2));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], "There is nothing to print. Please create a design first.");
  // No project at all says the same.
  EXPECT_FALSE(asPage->canEnter(nullptr, 1, 2));
  // The recorder is not emptied between the calls, so the second refusal takes the total from 1 to
  // 2.
  EXPECT_EQ(messages->messages.size(), 2u);
}

TEST_F(WizardPrintPage, TheHooksReadAndWriteTheWizardsProject) {
  addDiscDesign();
  ced::CProject* project = wizard.getProject();
  project->setPrintCutMarks(true);
  project->setPrintColoured(false);
  // Clears the flag after the setup, so that isModified below tells only of what the page's hooks
  // did.
  project->setModified(false);
  ced::CWizardPage* asPage = page;
  ASSERT_TRUE(asPage->canEnter(project, 1, 2));
  ASSERT_EQ(page->getPrintout()->getSheetCount(), 1);
  asPage->enter(project);
  asPage->addToolBarTools(nullptr);
  // The box takes the project's choice without marking the project.
  EXPECT_TRUE(page->getCutmarksBox()->GetValue());
  EXPECT_EQ(wizard.modifiedCalls, 0);
  EXPECT_FALSE(project->isModified());
  EXPECT_EQ(page->getPages().size(), 1u);
  EXPECT_EQ(page->getPrintButtons().size(), 1u);
  // The wizard's default options switch the printer adjustment on.
  EXPECT_TRUE(page->getAdjustButton()->IsShown());
  // Lets pending paint events run before the picture is taken.
  wxTheApp->Yield(true);
  wxtest::saveScreenshot(frame, "ced_printpage_wizard_page");

  // The user's toggle marks the wizard's project modified.
  page->getCutmarksBox()->SetValue(false);
  // SetValue sends no event in wxWidgets, so the click's event is built by hand and given to the
  // box's handler.
  wxCommandEvent toggle(wxEVT_CHECKBOX, page->getCutmarksBox()->GetId());
  toggle.SetEventObject(page->getCutmarksBox());
  page->getCutmarksBox()->GetEventHandler()->ProcessEvent(toggle);
  EXPECT_EQ(wizard.modifiedCalls, 1);
  EXPECT_TRUE(project->isModified());

  // Both settings end up reversed: cut marks follow the unticked box from true to false, while
  // coloured goes from false to true without the test touching it, so the page sets that itself.
  asPage->leave(project);
  EXPECT_FALSE(project->isPrintCutMarks());
  EXPECT_TRUE(project->isPrintColoured());
}

TEST_F(WizardPrintPage, TheWizardsOptionsDecideThePrinterAdjustment) {
  addDiscDesign();
  // Takes out just the adjustment bit and leaves the other default options on.
  wizard.setOptions(ced::CWizard::DefaultOptions & ~ced::PrinterAdjustmentOption);
  ced::CWizardPage* asPage = page;
  ASSERT_TRUE(asPage->canEnter(wizard.getProject(), 1, 2));
  asPage->enter(wizard.getProject());
  EXPECT_FALSE(page->getAdjustButton()->IsShown());
  wxMenuBar bar;
  asPage->addMenus(&bar);
  ASSERT_EQ(bar.GetMenuCount(), 1u);
  EXPECT_EQ(bar.GetMenu(0)->GetMenuItemCount(), 1u);

  wizard.setOptions(ced::CWizard::DefaultOptions);
  // A second enter on the same page must take up the changed options, so the button's state cannot
  // be settled once when the page is built.
  asPage->enter(wizard.getProject());
  EXPECT_TRUE(page->getAdjustButton()->IsShown());
  // A fresh bar, since the first already holds a menu: the count of 2 comes from this one call.
  wxMenuBar withAdjustment;
  asPage->addMenus(&withAdjustment);
  EXPECT_EQ(withAdjustment.GetMenuCount(), 2u);
}

} // namespace
