/*
 * Walks the wizard from its first page to its last and checks the frame around the pages: their
 * order, the buttons, the ways out, the help topics, the reuse of pages and the preview. The page
 * list follows the format: one sheet page, then for each sheet an items page and one measures page
 * per item, then the finished page. The lambda given to drive() plays the user, and drive()
 * answers true when the wizard was finished and false when it was left.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "FormatEditorSupport.h"
#include "ced/formateditor/CFormatEditorFinishedPanel.h"
#include "ced/formateditor/CFormatEditorItemsPanel.h"
#include "ced/formateditor/CFormatEditorMeasuresPanel.h"
#include "ced/formateditor/CFormatEditorSheetPanel.h"
#include "ced/text/Words.h"
#include "graphics/components/view/CView.h"
#include "support/WxScreenshot.h"

namespace {

using ced::CFormatEditorWizard;
using formateditor_test::FormatEditor;
using formateditor_test::formatWith;

class Wizard : public FormatEditor {};

// The ids name the kind of page, so they repeat: 10001 sheet, 10002 items, 10003 measures, 10004
// finished. Comparing the whole sequence checks number and order at once.
std::vector<int> pageIds(CFormatEditorWizard* wizard) {
  std::vector<int> ids;
  for (int i = 0; i < wizard->getPageCount(); ++i) ids.push_back(wizard->getPage(i)->GetId());
  return ids;
}

TEST_F(Wizard, TwoSheetsOfOneBookletEachWalkToFinish) {
  auto format = formatWith({{ced::ItemBooklet}, {ced::ItemBooklet}});
  std::vector<wxString> headers;
  std::vector<wxString> nextLabels;
  std::vector<bool> backEnabled;
  bool shot = false;
  const bool finished = drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
    EXPECT_EQ(pageIds(wizard), (std::vector<int>{10001, 10002, 10003, 10002, 10003, 10004}));
    EXPECT_TRUE(wizard->IsShown());
    EXPECT_EQ(wizard->GetTitle(), "Paper Format Editor");
    EXPECT_EQ(wizard->GetName(), "wizard dialogBox");
    for (int step = 0; step < 6; ++step) {
      // A failure here leaves just the lambda, which is why the number of labels is asserted again
      // before they are indexed below.
      ASSERT_EQ(wizard->getCurrentPageIndex(), step);
      nextLabels.push_back(wizard->getNextButton()->GetLabel());
      backEnabled.push_back(wizard->getBackButton()->IsEnabled());
      // Matches at steps 2 and 4, so two headers are collected, one per booklet.
      if (auto* measures = dynamic_cast<ced::CFormatEditorMeasuresPanel*>(wizard->getCurrentPage()))
        headers.push_back(measures->getHeader()->GetLabel());
      if (step == 2) {
        // The detail view was laid out after its last paint.
        wizard->Refresh();
        shot = wxtest::saveScreenshot(wizard, "ced_format_editor_measures");
      }
      if (step == 5) {
        EXPECT_TRUE(wxtest::saveScreenshot(wizard, "ced_format_editor_finished"));
      }
      // At step 5 the button reads Finish, and this call ends the wizard with true.
      next(wizard);
    }
  });
  EXPECT_TRUE(finished);
  EXPECT_TRUE(shot);
  // The streamed front() is evaluated only when the check fails, that is, when there is a message
  // to show.
  EXPECT_TRUE(messages->messages.empty()) << messages->messages.front();
  // The booklet number runs on across sheets: the one booklet on sheet 2 is #2.
  EXPECT_EQ(headers, (std::vector<wxString>{"Define the measures for DVD Booklet #1 on sheet #1",
                                             "Define the measures for DVD Booklet #2 on sheet #2"}));
  ASSERT_EQ(nextLabels.size(), 6u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(nextLabels[i], "&Next >>") << i;
  EXPECT_EQ(nextLabels[5], "&Finish");
  EXPECT_EQ(backEnabled, (std::vector<bool>{false, true, true, true, true, true}));
  EXPECT_EQ(format->getSheetCount(), 2);
}

// Each way is tried from the second page, after one Next, so changes already accepted do not count
// as finishing.
TEST_F(Wizard, EscapeQuitAndCloseAnswerFalse) {
  const std::vector<std::pair<const char*, std::function<void(CFormatEditorWizard*)>>> ways = {
      {"escape",
       [](CFormatEditorWizard* wizard) {
         wxKeyEvent key(wxEVT_CHAR_HOOK);
         key.m_keyCode = WXK_ESCAPE;
         key.SetEventObject(wizard);
         wizard->GetEventHandler()->ProcessEvent(key);
       }},
      {"quit", [](CFormatEditorWizard* wizard) { formateditor_test::click(wizard->getQuitButton()); }},
      {"close", [](CFormatEditorWizard* wizard) { wizard->Close(); }},
  };
  for (const auto& [name, way] : ways) {
    auto format = formatWith({{ced::ItemBooklet}});
    bool endedByTheWay = false;
    const bool finished = drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
      next(wizard);
      way(wizard);
      // Read right after the action, so that the end of the modal state is owed to it and not to
      // anything drive() does after the lambda.
      endedByTheWay = !wizard->IsModal();
    });
    EXPECT_FALSE(finished) << name;
    EXPECT_TRUE(endedByTheWay) << name;
  }
}

TEST_F(Wizard, HelpButtonAndF1ShowTheCurrentPagesTopic) {
  auto format = formatWith({{ced::ItemDisc}});
  drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
    formateditor_test::click(wizard->getHelpButton());
    next(wizard);
    // What the F1 accelerator sends.
    wxCommandEvent f1(wxEVT_MENU, wizard->getHelpButton()->GetId());
    wizard->GetEventHandler()->ProcessEvent(f1);
    next(wizard);
    formateditor_test::click(wizard->getHelpButton());
    next(wizard);
    formateditor_test::click(wizard->getHelpButton());
  });
  // One topic per page in walking order; the second comes from F1, the others from the button.
  EXPECT_EQ(help.topics, (std::vector<wxString>{"ced_format_editor_sheet", "ced_format_editor_items",
                                                 "ced_format_editor_measures", "ced_format_editor_finished"}));
}

TEST_F(Wizard, OneSheetInsteadOfTwoDropsTheSecondSheetsPagesButKeepsThemForReuse) {
  // Gives 1 sheet page, 1 + 1 pages for the first sheet, 1 + 2 for the second and 1 finished page,
  // 7 in all.
  auto format = formatWith({{ced::ItemBooklet}, {ced::ItemBooklet, ced::ItemBooklet}});
  drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
    EXPECT_EQ(wizard->getPageCount(), 7);
    // No event is sent for the button, so the page list changes when Next leaves the page.
    wizard->getSheetPage()->getOnePageButton()->SetValue(true);
    next(wizard);
    EXPECT_EQ(pageIds(wizard), (std::vector<int>{10001, 10002, 10003, 10004}));
    // Pages taken out of the walk stay in these lists: 2 items pages and 1 + 2 measures pages.
    EXPECT_EQ(wizard->getItemsPages().size(), 2u);
    EXPECT_EQ(wizard->getMeasuresPages().size(), 3u);
    back(wizard);
    wizard->getSheetPage()->getTwoPagesButton()->SetValue(true);
    next(wizard);
    // The second sheet comes back empty, on the items page made before.
    EXPECT_EQ(pageIds(wizard), (std::vector<int>{10001, 10002, 10003, 10002, 10004}));
    // Compares pointers: the same page object must return, not a new one of the same kind.
    EXPECT_EQ(wizard->getPage(3), wizard->getItemsPages()[1]);
    EXPECT_EQ(wizard->getItemsPages().size(), 2u);
  });
  EXPECT_EQ(format->getSheetCount(), 2);
  // The second sheet's two items went with the switch to one page and do not come back with the
  // sheet.
  EXPECT_EQ(format->getSheet(1)->getItemCount(), 0);
}

TEST_F(Wizard, PreviewShowsThePaperOnTheFirstPagesAndTheItemsUpToTheCurrentOne) {
  auto format = formatWith({{ced::ItemDisc, ced::ItemDisc}});
  std::vector<int> counts;
  drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
    for (int step = 0; step < 4; ++step) {
      // Taken before Next, so counts[i] belongs to page i: sheet, items, first disc, second disc.
      counts.push_back(wizard->getPreviewView()->getDocument()->getElementCount());
      next(wizard);
    }
  });
  ASSERT_EQ(counts.size(), 4u);
  // The paper alone on the sheet and items pages.
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  // Later items are not drawn; the current one has its outline on top.
  EXPECT_GT(counts[2], 1);
  // The second disc's page draws the first disc as well, hence more elements than the page before.
  EXPECT_GT(counts[3], counts[2]);
}

} // namespace
