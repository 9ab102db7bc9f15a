/*
 * Drives a stand-alone wizard through its pages as a user would: target, content, the disc's
 * design, print and what-next, then back again. The fixture builds a fresh wizard for each test,
 * while the application, the formats manager, the template manager and the record of messages are
 * shared by the whole process, so set-up and tear-down put them back. Both tests register a disc
 * format before start() and then move with gotoNextPage() and gotoPrevPage(). The first test takes
 * its target from the page's controls, the second sets it in the project and saves a template
 * through a real modal dialog.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "ced/format/CFormatsManager.h"
#include "ced/format/CSheetFormat.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/format/ItemTypes.h"
#include "ced/document/CItem.h"
#include "ced/document/CProject.h"
#include "ced/document/CTemplateManager.h"
#include "ced/text/Words.h"
#include "ced/themepages/CEditorPanelItem.h"
#include "ced/themepages/CTemplateList.h"
#include "ced/wizard/core/CWhatNextPanel.h"
#include "ced/wizard/widgets/CPrettyMenu.h"
#include "graphics/elements/CDrawingElements.h"
#include "support/WxTestSupport.h"
#include "ced/wizard/core/CStandAloneWizard.h"
#include "ced/design/CEditorFrame.h"
#include "ced/design/CEnterTemplateNameDialog.h"
#include "ced/wizard/target/CTargetPanel.h"
#include "support/WxScreenshot.h"
#include "support/WxUserInput.h"
#include "wizardcore/WizardTestSupport.h"

namespace {

using namespace wizardtest;

// Counts the pages' calls for a new look at the navigation.
class CCountingWizard : public ced::CStandAloneWizard {
public:
  // Counts first and then hands the call on, so the wizard under test still reacts as it would
  // without the counter.
  void pageStateChanged() override {
    ++stateChanges;
    ced::CStandAloneWizard::pageStateChanged();
  }
  // Counted from construction. The total of 2 that the first test expects therefore also shows
  // that start() and the refused step add nothing.
  int stateChanges = 0;
};

// The stand-alone wizard with the pages its makers give, the target page first.
class WizardWalk : public ::testing::Test {
protected:
  void SetUp() override {
    // The record outlives a test. Messages left from an earlier one would spoil the checks on its
    // size.
    CWizardEnvironment::get().provider->asked.clear();
    wizard = std::make_unique<CCountingWizard>();
  }
  void TearDown() override {
    // The frame is reached through the wizard, so its pointer has to be fetched before reset()
    // destroys the wizard.
    ced::CEditorFrame* frame = wizard->getFrame();
    wizard.reset();
    // For a top-level window wx only marks the frame here and deletes it in idle time, which the
    // ProcessIdle() call at the end provides.
    frame->Destroy();
    // The application must not keep a pointer to the frame that is about to go.
    ced::CApp::getInstance()->setMainWindow(nullptr);
    // Formats stay in the manager across tests. One left behind would be offered in the next test
    // too, and the check for exactly one entry in the formats box would fail. Index 0 is removed
    // until none remain, so the shrinking list needs no index care.
    ced::CFormatsManager* manager = ced::CFormatsManager::getInstance();
    while (manager->getFormatCount() > 0) manager->removeFormat(manager->getFormat(0).get());
    wxTheApp->ProcessIdle();
  }
  std::unique_ptr<CCountingWizard> wizard;
};

TEST_F(WizardWalk, NextGoesPastTheTargetPageOnlyWithATickedFormat) {
  veko::P<ced::CDocumentFormat> labels = ced::CDocumentFormat::create();
  labels->setId("walk.labels");
  labels->setName("Round labels");
  // The disc item is what makes this format one for the disc target: it is the single entry found
  // in that target's box further down.
  labels->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(ced::ItemTypeDisc).get());
  ced::CFormatsManager::getInstance()->AddFormat(labels.get());
  wizard->start();
  auto* page = dynamic_cast<ced::CTargetPanel*>(wizard->getCurrentPage());
  ASSERT_NE(page, nullptr);
  auto& asked = CWizardEnvironment::get().provider->asked;
  // Asking how to show the navigation refuses without a message box.
  EXPECT_FALSE(wizard->canGotoNextPage());
  EXPECT_TRUE(asked.empty());
  // Unlike the question above, the real attempt to move on tells the user why it is refused:
  // exactly one message, and the page stays.
  EXPECT_FALSE(wizard->gotoNextPage());
  EXPECT_EQ(s(wizard->getCurrentPageName()), "ced_target");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].message, "Please select a target to design!");

  wxCheckBox* tick = page->getCheckBox(ced::TargetDisc);
  // SetValue() sends no event in wx, so the page would not hear of the tick. The event is built by
  // hand, with the control as its source, and processed at once.
  tick->SetValue(true);
  wxCommandEvent ticked(wxEVT_CHECKBOX, tick->GetId());
  ticked.SetEventObject(tick);
  tick->GetEventHandler()->ProcessEvent(ticked);
  wxComboBox* box = page->getFormatsBox(ced::TargetDisc);
  ASSERT_EQ(box->GetCount(), 1u);
  EXPECT_TRUE(box->IsEnabled());
  // SetSelection() is silent too, hence a second event made by hand.
  box->SetSelection(0);
  wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
  chosen.SetEventObject(box);
  box->GetEventHandler()->ProcessEvent(chosen);
  // The tick and the choice each ask for a new look at the navigation.
  EXPECT_EQ(wizard->stateChanges, 2);
  EXPECT_TRUE(wizard->canGotoNextPage());
  EXPECT_TRUE(wxtest::saveScreenshot(wizard->getFrame(), "ced_standalone_wizard_target_chosen"));
  ASSERT_TRUE(wizard->gotoNextPage());
  EXPECT_EQ(s(wizard->getCurrentPageName()), "ced_content");
  ced::CProject* project = wizard->getProject();
  EXPECT_TRUE(project->getDocument(ced::TargetDisc)->isUsed());
  // Compares pointers: the document refers to the registered format itself, not to an equal copy.
  EXPECT_EQ(project->getDocument(ced::TargetDisc)->getFormat().get(), labels.get());
  // Target, content, the disc's design, print and what-next.
  EXPECT_EQ(wizard->getPageCount(), 5);
  // Going back is never refused.
  page->getCheckBox(ced::TargetDisc)->SetValue(false);
  // Emptied so that the check after going back sees only messages from that step. The untick above
  // was made without an event.
  asked.clear();
  EXPECT_TRUE(wizard->gotoPrevPage());
  EXPECT_EQ(s(wizard->getCurrentPageName()), "ced_target");
  EXPECT_TRUE(asked.empty());
  // Ticked again on return: the silent untick did not last, and the page shows the target that the
  // project still uses.
  EXPECT_TRUE(page->getCheckBox(ced::TargetDisc)->GetValue());
}

// Saved on the what-next page, a template is in the design page's Templates
// tab when the user goes back to it.
TEST_F(WizardWalk, ATemplateSavedOnTheWhatNextPageIsListedOnTheDesignPageAtOnce) {
  veko::P<ced::CDocumentFormat> labels = ced::CDocumentFormat::create();
  labels->setId("walk.labels");
  labels->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(ced::ItemTypeDisc).get());
  ced::CFormatsManager::getInstance()->AddFormat(labels.get());
  // Removed before loading, as a file from an earlier run would break the expected 0 rows and
  // could pass for the template saved below.
  const fs::path templates = CWizardEnvironment::get().root / "templates";
  fs::remove_all(templates);
  ced::CApp::getInstance()->setUserTemplatesFolder(wxFileName::DirName(wxString::FromUTF8(templates.string())));
  ced::CTemplateManager::getInstance()->init(ced::CApp::getInstance()->getUserTemplatesFolder());
  ced::CTemplateManager::getInstance()->loadTemplates();
  wizard->setOptions(0x7ff000);
  wizard->getProject()->getDocument(ced::TargetDisc)->setFormat(labels.get());
  wizard->getProject()->getDocument(ced::TargetDisc)->setUsed(true);
  wizard->start();
  // The target was set in the project directly, not with the page's controls, so the flag that
  // reports the change is raised by hand.
  wizard->getProject()->setTargetsChanged(true);
  // Two steps: from target to content, then to the disc's design page.
  ASSERT_TRUE(wizard->gotoNextPage());
  ASSERT_TRUE(wizard->gotoNextPage());
  auto* design = dynamic_cast<ced::CEditorPanelItem*>(wizard->getCurrentPage());
  ASSERT_NE(design, nullptr);
  ASSERT_NE(design->getTemplateList(), nullptr);
  EXPECT_EQ(design->getTemplateList()->getRowCount(), 0);
  // Something to keep: the design may not be empty.
  design->getCurrentItem()->getDocument()->addElement(
      veko::makeP<graphics::CGraphicRectangle>(graphics::CRectD(10, 10, 40, 20), *wxBLACK_PEN, *wxBLUE_BRUSH).get());
  // Two more steps: over the print page to what-next.
  ASSERT_TRUE(wizard->gotoNextPage());
  ASSERT_TRUE(wizard->gotoNextPage());
  auto* whatNext = dynamic_cast<ced::CWhatNextPanel*>(wizard->getCurrentPage());
  ASSERT_NE(whatNext, nullptr);
  veko::P<ced::CPrettyMenuItem> save;
  // Looks the entry up by its id, so its place in the menu does not matter. Without a match the
  // pointer stays null and the assertion below ends the test.
  for (int i = 0; i < whatNext->getMenu()->getItemCount(); ++i)
    if (whatNext->getMenu()->getItem(i)->getId() == 10699) save = whatNext->getMenu()->getItem(i);
  ASSERT_TRUE(save);
  // The user types the name into the dialog's field and clicks OK.
  bool asked = false;
  // Has to be registered before sendCommand(), which does not return until the modal dialog is
  // closed. The captured flag is a local of the test and is still alive then.
  wxtest::whenModal<ced::CEnterTemplateNameDialog>([&asked](ced::CEnterTemplateNameDialog* dialog) {
    asked = true;
    wxTextCtrl* field = dialog->getNameField();
    // Kept in a variable because a failed ASSERT would leave the lambda with the dialog still
    // open. Each way out of this handler has to end the modal state.
    const ::testing::AssertionResult ready = wxtest::clickToType(field);
    EXPECT_TRUE(ready);
    if (!ready) return dialog->EndModal(wxID_CANCEL);
    // Simulated keys arrive as ordinary input events, so the field is polled while events are
    // pumped instead of being read at once.
    wxUIActionSimulator().Text("Blue");
    EXPECT_TRUE(wxtest::pumpUntil([&] { return field->GetValue() == "Blue"; })) << s(field->GetValue());
    EXPECT_TRUE(wxtest::saveScreenshot(dialog, "ced_what_next_template_name"));
    // A lost click must not leave the walk inside the dialog.
    if (!wxtest::clickUntil(dialog->FindWindow(XRCID("OkButton")), [&] { return !dialog->IsModal(); })) {
      ADD_FAILURE() << "OK did not close the template name dialog";
      dialog->EndModal(wxID_CANCEL);
    }
  });
  whatNext->getMenu()->sendCommand(save.get());
  // Without this, a command that opened no dialog would show up only as a missing file.
  EXPECT_TRUE(asked);
  // The typed name becomes the file's name, here Blue.cedtpl in the user's templates folder.
  ASSERT_TRUE(fs::exists(templates / "Blue.cedtpl"));
  ASSERT_TRUE(wizard->gotoPrevPage());
  ASSERT_TRUE(wizard->gotoPrevPage());
  // It must be the very page object seen before. That proves the list of an existing page was
  // refreshed, not that a newly built page read the folder.
  ASSERT_EQ(wizard->getCurrentPage(), design);
  ASSERT_EQ(design->getTemplateList()->getRowCount(), 1);
  EXPECT_EQ(s(design->getTemplateList()->getTemplate(0)->getName()), "Blue");
  wizard->getFrame()->Show();
  // Tabs count from 0, so this brings the second one to the front for the picture.
  design->getSideNotebook()->SetSelection(1);
  EXPECT_TRUE(wxtest::saveScreenshot(wizard->getFrame(), "ced_standalone_wizard_saved_template"));
}

} // namespace
