#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include "ced/format/CFormatsManager.h"
#include "ced/format/CSheetFormat.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/format/ItemTypes.h"
#include "ced/text/Words.h"
#include "ced/wizard/core/CStandAloneWizard.h"
#include "ced/design/CEditorFrame.h"
#include "ced/wizard/target/CTargetPanel.h"
#include "support/WxScreenshot.h"
#include "wizardcore/WizardTestSupport.h"

namespace {

using namespace wizardtest;

// Counts the pages' calls for a new look at the navigation.
class CCountingWizard : public ced::CStandAloneWizard {
public:
  void pageStateChanged() override {
    ++stateChanges;
    ced::CStandAloneWizard::pageStateChanged();
  }
  int stateChanges = 0;
};

// The stand-alone wizard with the pages its makers give, the target page first.
class WizardWalk : public ::testing::Test {
protected:
  void SetUp() override {
    CWizardEnvironment::get().provider->asked.clear();
    wizard = std::make_unique<CCountingWizard>();
  }
  void TearDown() override {
    ced::CEditorFrame* frame = wizard->getFrame();
    wizard.reset();
    frame->Destroy();
    ced::CApp::getInstance()->setMainWindow(nullptr);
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
  labels->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(ced::ItemTypeDisc).get());
  ced::CFormatsManager::getInstance()->AddFormat(labels.get());
  wizard->start();
  auto* page = dynamic_cast<ced::CTargetPanel*>(wizard->getCurrentPage());
  ASSERT_NE(page, nullptr);
  auto& asked = CWizardEnvironment::get().provider->asked;
  // Asking how to show the navigation refuses without a message box.
  EXPECT_FALSE(wizard->canGotoNextPage());
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(wizard->gotoNextPage());
  EXPECT_EQ(s(wizard->getCurrentPageName()), "ced_target");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].message, "Please select a target to design!");

  wxCheckBox* tick = page->getCheckBox(ced::TargetDisc);
  tick->SetValue(true);
  wxCommandEvent ticked(wxEVT_CHECKBOX, tick->GetId());
  ticked.SetEventObject(tick);
  tick->GetEventHandler()->ProcessEvent(ticked);
  wxComboBox* box = page->getFormatsBox(ced::TargetDisc);
  ASSERT_EQ(box->GetCount(), 1u);
  EXPECT_TRUE(box->IsEnabled());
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
  EXPECT_EQ(project->getDocument(ced::TargetDisc)->getFormat().get(), labels.get());
  // Target, content, the disc's design, print and what-next.
  EXPECT_EQ(wizard->getPageCount(), 5);
  // Going back is never refused.
  page->getCheckBox(ced::TargetDisc)->SetValue(false);
  asked.clear();
  EXPECT_TRUE(wizard->gotoPrevPage());
  EXPECT_EQ(s(wizard->getCurrentPageName()), "ced_target");
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(page->getCheckBox(ced::TargetDisc)->GetValue());
}

} // namespace
