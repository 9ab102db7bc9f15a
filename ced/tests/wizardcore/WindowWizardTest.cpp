#include <algorithm>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "ced/wizard/core/CWindowWizard.h"
#include "support/WxScreenshot.h"
#include "WizardTestSupport.h"

namespace {

using namespace wizardtest;

// Hands the wizard a page area, a design notebook, a tool bar and
// recording pages, as the frame wizards do.
class CTestWindowWizard : public ced::CWindowWizard {
public:
  CTestWindowWizard(wxFrame* frame, Log& log, int32_t mode, bool withWhatNext) : CWindowWizard(mode), log(log) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    toolBar = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
    sizer->Add(toolBar, 0, wxEXPAND);
    pageSizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pageSizer, 1, wxEXPAND);
    frame->SetSizer(sizer);
    designNotebook = new wxNotebook(frame, DesignNotebookId, wxDefaultPosition, wxSize(100, 100));
    designNotebook->Hide();
    designNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CWindowWizard::onDesignTabChanged,
                         static_cast<CWindowWizard*>(this));
    targetPage = new CRecordingPage(frame, "ced_target", log);
    contentPage = new CRecordingPage(frame, "ced_content", log);
    printPage = new CRecordingPage(frame, "ced_print_preview", log);
    if (withWhatNext) whatNextPage = new CRecordingPage(frame, "ced_what_next", log);
    addTargetPage();
  }
  wxWindow* getFrameWindow() override { return nullptr; }
  veko::P<ced::IDisc> getDisc() override { return nullptr; }
  void updateFrameTitle() override {}

  // Two design tabs of the notebook, as a rebuild for one used target of
  // two items makes them.
  void addDesignTabs() {
    for (const char* name : {"design0", "design1"}) {
      auto* page = new CRecordingPage(designNotebook, name, log);
      // GTK does not select a hidden tab.
      page->Show();
      designNotebook->AddPage(page, name, false);
      addPage(designNotebook, page, designNotebook, static_cast<int32_t>(designNotebook->GetPageCount()) - 1, name,
              {}, {});
    }
  }
  std::vector<std::string> names() {
    std::vector<std::string> result;
    for (int32_t i = 0; i < getPageCount(); ++i) result.push_back(s(getPage(i)->getName()));
    return result;
  }
  std::vector<int> toolIds() {
    std::vector<int> ids;
    for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) ids.push_back(toolBar->GetToolByPos(static_cast<int>(i))->GetId());
    return ids;
  }
  wxSizer* getPageSizer() const { return pageSizer; }
  wxWindow* window(int32_t index) const { return getPageInfo(index)->window; }

private:
  Log& log;
};

class WindowWizard : public ::testing::Test {
protected:
  void SetUp() override {
    CWizardEnvironment::get();
    frame = new wxFrame(nullptr, wxID_ANY, "window wizard", wxDefaultPosition, wxSize(640, 480));
  }
  void TearDown() override {
    wizards.clear();
    frame->Destroy();
  }
  CTestWindowWizard& make(int32_t mode = 0, bool withWhatNext = true) {
    wizards.push_back(std::make_unique<CTestWindowWizard>(frame, log, mode, withWhatNext));
    return *wizards.back();
  }
  // The wizard with its full list, the content page current.
  CTestWindowWizard& onContentPage(CTestWindowWizard& w) {
    frame->Show();
    EXPECT_TRUE(w.setCurrentPage(0, false));
    w.getProject()->setTargetsChanged(true);
    EXPECT_TRUE(w.gotoNextPage());
    log.clear();
    return w;
  }

  Log log;
  wxFrame* frame = nullptr;
  std::vector<std::unique_ptr<CTestWindowWizard>> wizards;
};

TEST_F(WindowWizard, TargetPageAloneUntilChangedTargetsRebuildTheList) {
  struct SCase {
    bool withWhatNext;
    std::vector<std::string> names;
  };
  const SCase cases[] = {{true, {"ced_target", "ced_content", "ced_print_preview", "ced_what_next"}},
                         {false, {"ced_target", "ced_content", "ced_print_preview"}}};
  for (const SCase& c : cases) {
    CTestWindowWizard& w = make(1, c.withWhatNext);
    EXPECT_EQ(w.names(), std::vector<std::string>{"ced_target"});
    ASSERT_TRUE(w.setCurrentPage(0, false));
    w.getProject()->setTargetsChanged(true);
    ASSERT_TRUE(w.gotoNextPage());
    EXPECT_EQ(w.names(), c.names);
    EXPECT_EQ(s(w.getCurrentPageName()), "ced_content");
    EXPECT_EQ(s(w.getPageInfo(1)->title), "Enter Data");
    EXPECT_EQ(s(w.getPageInfo(2)->subtitle), "Print the covers.");
    EXPECT_EQ(s(w.getPageInfo(0)->title), "Choose Target");
  }
}

TEST_F(WindowWizard, PageChangeSwapsTheWindowsInThePageArea) {
  CTestWindowWizard& w = make();
  ASSERT_TRUE(w.setCurrentPage(0, false));
  EXPECT_EQ(log, (Log{"ced_target.canEnter -1>0", "ced_target.enter", "ced_target.initOnce", "ced_target.addTools",
                      "ced_target.beforeShow", "ced_target.afterShow", "ced_target.update"}));
  EXPECT_TRUE(w.window(0)->IsShown());
  EXPECT_NE(w.getPageSizer()->GetItem(w.window(0)), nullptr);
  log.clear();
  w.getProject()->setTargetsChanged(true);
  ASSERT_TRUE(w.gotoNextPage());
  // The content page is not in the one-page list yet when it is asked.
  EXPECT_EQ(log, (Log{"ced_target.canLeave 0>1", "ced_target.leave",
                      "ced_target.beforeHide", "ced_content.enter", "ced_target.beforeHide", "ced_target.removeTools",
                      "ced_content.initOnce", "ced_content.addTools", "ced_content.beforeShow",
                      "ced_content.afterShow", "ced_content.update"}));
  EXPECT_FALSE(w.window(0)->IsShown());
  EXPECT_EQ(w.getPageSizer()->GetItem(w.window(0)), nullptr);
  EXPECT_TRUE(w.window(1)->IsShown());
  frame->Show();
  EXPECT_TRUE(wxtest::saveScreenshot(frame, "ced_window_wizard_content"));
  // Back and forth twice: each record is initialised only the first time.
  ASSERT_TRUE(w.gotoPrevPage());
  ASSERT_TRUE(w.gotoNextPage());
  log.clear();
  ASSERT_TRUE(w.gotoPrevPage());
  ASSERT_TRUE(w.gotoNextPage());
  EXPECT_EQ(std::count(log.begin(), log.end(), "ced_content.initOnce"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "ced_target.initOnce"), 0);
}

TEST_F(WindowWizard, MovingBetweenDesignTabsOnlySelects) {
  CTestWindowWizard& w = onContentPage(make());
  w.addDesignTabs();
  const int32_t first = w.getPageCount() - 2;
  ASSERT_TRUE(w.setCurrentPage(first, false));
  wxNotebook* book = w.getDesignNotebook();
  EXPECT_TRUE(book->IsShown());
  EXPECT_EQ(book->GetSelection(), 0);
  log.clear();
  ASSERT_TRUE(w.setCurrentPage(first + 1, false));
  EXPECT_EQ(log, (Log{"design0.canLeave " + std::to_string(first) + ">" + std::to_string(first + 1),
                      "design1.canEnter " + std::to_string(first) + ">" + std::to_string(first + 1), "design0.leave",
                      "design1.enter", "design1.initOnce", "design1.addTools", "design1.beforeShow",
                      "design1.update"}));
  EXPECT_TRUE(book->IsShown());
  EXPECT_NE(w.getPageSizer()->GetItem(book), nullptr);
  EXPECT_EQ(book->GetSelection(), 1);
  // Leaving the notebook for another page hides it once.
  log.clear();
  ASSERT_TRUE(w.setCurrentPage(1, false));
  EXPECT_EQ(std::count(log.begin(), log.end(), "design1.beforeHide"), 1);
  EXPECT_FALSE(book->IsShown());
  EXPECT_EQ(w.getPageSizer()->GetItem(book), nullptr);
}

TEST_F(WindowWizard, TabChangesFollowTheUserButNotTheWizard) {
  CTestWindowWizard& w = onContentPage(make());
  w.addDesignTabs();
  const int32_t first = w.getPageCount() - 2;
  ASSERT_TRUE(w.setCurrentPage(first, false));
  log.clear();
  // The user picks the second tab.
  wxBookCtrlEvent picked(wxEVT_NOTEBOOK_PAGE_CHANGED, ced::CWindowWizard::DesignNotebookId, 1, 0);
  w.onDesignTabChanged(picked);
  EXPECT_EQ(w.getCurrentPageIndex(), first + 1);
  EXPECT_TRUE(picked.IsAllowed());
  // A tab change that arrives while the wizard itself changes pages is ignored.
  auto* design0 = static_cast<CRecordingPage*>(w.getPage(first));
  bool sawChanging = false;
  design0->onBeforeShow = [&] {
    sawChanging = w.isChangingPages();
    log.clear();
    wxBookCtrlEvent during(wxEVT_NOTEBOOK_PAGE_CHANGED, ced::CWindowWizard::DesignNotebookId, 1, 0);
    w.onDesignTabChanged(during);
    EXPECT_TRUE(during.IsAllowed());
    EXPECT_TRUE(log.empty());
  };
  ASSERT_TRUE(w.setCurrentPage(first, false));
  EXPECT_TRUE(sawChanging);
  EXPECT_EQ(w.getCurrentPageIndex(), first);
  EXPECT_EQ(w.getDesignNotebook()->GetSelection(), 0);
  design0->onBeforeShow = nullptr;
  // A refused change is vetoed.
  static_cast<CRecordingPage*>(w.getPage(first))->allowLeave = false;
  wxBookCtrlEvent refused(wxEVT_NOTEBOOK_PAGE_CHANGED, ced::CWindowWizard::DesignNotebookId, 1, 0);
  w.onDesignTabChanged(refused);
  EXPECT_FALSE(refused.IsAllowed());
  EXPECT_EQ(w.getCurrentPageIndex(), first);
}

TEST_F(WindowWizard, ProjectToolsByMode) {
  struct SCase {
    int32_t mode;
    bool show;
    std::vector<int> tools;
  };
  const int separator = wxID_SEPARATOR;
  const SCase cases[] = {
      {0, false, {11501, 11500, 11502, separator}},
      {1, false, {}},
      {1, true, {11501, 11500, 11502, separator}},
      {2, true, {11501, 11500, separator}},
  };
  for (const SCase& c : cases) {
    CTestWindowWizard& w = make(c.mode);
    ASSERT_TRUE(w.setCurrentPage(0, false));
    if (c.show) w.setShowProjectTools(true);
    std::vector<int> ids = w.toolIds();
    // Separators report their own id.
    for (int& id : ids)
      if (w.getToolBar()->FindById(id) && w.getToolBar()->FindById(id)->IsSeparator()) id = separator;
    EXPECT_EQ(ids, c.tools) << "mode " << c.mode;
    EXPECT_TRUE(w.getToolBar()->IsShown());
  }
}

TEST_F(WindowWizard, SameIndexChangesNothingUnlessForced) {
  CTestWindowWizard& w = make();
  ASSERT_TRUE(w.setCurrentPage(0, false));
  log.clear();
  EXPECT_TRUE(w.setCurrentPage(0, false));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(w.setCurrentPage(0, true));
  EXPECT_EQ(log, (Log{"ced_target.canLeave 0>0", "ced_target.canEnter 0>0", "ced_target.leave", "ced_target.enter",
                      "ced_target.beforeHide", "ced_target.removeTools", "ced_target.addTools",
                      "ced_target.beforeShow", "ced_target.afterShow", "ced_target.update"}));
  EXPECT_TRUE(w.window(0)->IsShown());
  EXPECT_NE(w.getPageSizer()->GetItem(w.window(0)), nullptr);
}

} // namespace
