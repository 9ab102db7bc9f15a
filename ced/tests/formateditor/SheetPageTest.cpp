/*
 * Drives the wizard's first page, the sheet page, and checks what it accepts and what ends up in
 * the format: size limits, name, id, paper, media type and the unit shown. A test builds a format,
 * hands it to drive() with a lambda that plays the user while the wizard is up, and checks the
 * format and the recorded messages after drive() returns. Values that are read from the page but
 * checked later are copied into locals inside the lambda. Next is the step that validates: a
 * refused page leaves the index at 0, an accepted one moves it to 1.
 */
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/paper.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "FormatEditorSupport.h"
#include "ced/formateditor/CFormatEditorSheetPanel.h"
#include "graphics/components/view/CView.h"
#include "graphics/model/CGraphicContainer.h"
#include "support/WxScreenshot.h"

namespace {

using ced::CFormatEditorSheetPanel;
using ced::CFormatEditorWizard;
using formateditor_test::FormatEditor;
using formateditor_test::formatWith;
using formateditor_test::send;

class SheetPage : public FormatEditor {};

const wxString InvalidSize = "The sheet size is not valid.";
const wxString NameNeeded = "Please enter the name of the format before you continue.";

// SetSelection on a wxWidgets combo box sends no event, so the selection event is sent by hand;
// without it the page's handler would not run and its fields would stay as they were.
void choose(wxComboBox* list, int index) {
  list->SetSelection(index);
  send(list, wxEVT_COMBOBOX, index);
}

TEST_F(SheetPage, SheetSizesFrom50To999MillimetresPass) {
  struct SCase {
    const char* width;
    const char* height;
    bool passes;
  };
  // Both limits are inclusive. Each field is tried 0.01 mm outside each limit while the other
  // field is valid, so a check that looks at one field alone fails here.
  const SCase cases[] = {{"50", "50", true},     {"999", "999", true},   {"49.99", "100", false},
                         {"100", "49.99", false}, {"999.01", "100", false}, {"100", "999.01", false},
                         {"abc", "100", false}};
  for (const SCase& c : cases) {
    // The recorder belongs to the fixture and outlives a round of the loop, so it is emptied to
    // let each case compare its own messages exactly.
    messages->messages.clear();
    messages->captions.clear();
    auto format = formatWith({{ced::ItemBooklet}});
    // -1 matches neither expected index, so a lambda that never ran cannot pass as a refusal.
    int reached = -1;
    drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
      CFormatEditorSheetPanel* page = wizard->getSheetPage();
      page->getWidthField()->SetValue(c.width);
      page->getHeightField()->SetValue(c.height);
      next(wizard);
      reached = wizard->getCurrentPageIndex();
    });
    EXPECT_EQ(reached, c.passes ? 1 : 0) << c.width << " x " << c.height;
    if (c.passes) {
      EXPECT_TRUE(messages->messages.empty()) << c.width << " x " << c.height;
      EXPECT_DOUBLE_EQ(format->getSheet(0)->getWidth(), std::stod(c.width));
    } else {
      EXPECT_EQ(messages->messages, std::vector<wxString>{InvalidSize}) << c.width << " x " << c.height;
      EXPECT_EQ(messages->captions, std::vector<wxString>{"Information"});
    }
  }
}

// The first Next meets two faults and must report both in one go, the name first. The recorder is
// not cleared in between, so exactly two messages at the end also prove that the second Next was
// silent. The two blanks are stored untrimmed.
TEST_F(SheetPage, AnEmptyNameAndABadSizeAreBothReportedButBlanksAreAName) {
  auto format = formatWith({{ced::ItemBooklet}});
  drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
    CFormatEditorSheetPanel* page = wizard->getSheetPage();
    page->getNameField()->SetValue("");
    page->getWidthField()->SetValue("20");
    next(wizard);
    EXPECT_EQ(wizard->getCurrentPageIndex(), 0);
    page->getNameField()->SetValue("  ");
    page->getWidthField()->SetValue("210");
    next(wizard);
    EXPECT_EQ(wizard->getCurrentPageIndex(), 1);
  });
  EXPECT_EQ(messages->messages, (std::vector<wxString>{NameNeeded, InvalidSize}));
  EXPECT_EQ(format->getName(), "  ");
}

// Passing true to drive() opens the format as a new one, which is when an id of the form
// user.number is given out; with false the existing id stays.
TEST_F(SheetPage, ANewFormatGetsTheFirstFreeIdOfTheUser) {
  auto first = ced::CDocumentFormat::create();
  drive(first.get(), true, [&](CFormatEditorWizard* wizard) {
    wizard->getSheetPage()->getNameField()->SetValue("Mine");
    next(wizard);
  });
  EXPECT_EQ(first->getId(), "tester.1");

  auto taken = ced::CDocumentFormat::create();
  // Differs from the generated tester.1 in case alone. The next new format must still skip to
  // number 2.
  taken->setId("TESTER.1");
  manager->AddFormat(taken.get());
  auto second = ced::CDocumentFormat::create();
  drive(second.get(), true, [&](CFormatEditorWizard* wizard) {
    wizard->getSheetPage()->getNameField()->SetValue("Mine too");
    next(wizard);
  });
  EXPECT_EQ(second->getId(), "tester.2");

  // An edited format keeps its id.
  auto edited = formatWith({{ced::ItemDisc}});
  edited->setId("vendor.7");
  drive(edited.get(), false, [&](CFormatEditorWizard* wizard) { next(wizard); });
  EXPECT_EQ(edited->getId(), "vendor.7");
}

// Paper id 9999 has no list entry, so the page must fall back to entry 0, the custom one, with
// both size fields open. Next then stores paper id 0 instead of 9999.
TEST_F(SheetPage, APaperTheListDoesNotKnowIsEditedAsACustomOne) {
  auto format = formatWith({{ced::ItemBooklet}});
  format->getSheet(0)->setPaperId(9999);
  format->getSheet(0)->setWidth(120);
  format->getSheet(0)->setHeight(130);
  // -2 is neither a list index nor wxNOT_FOUND (-1), so the check after drive() cannot pass on the
  // starting value.
  int selection = -2;
  bool editable = false;
  drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
    CFormatEditorSheetPanel* page = wizard->getSheetPage();
    selection = page->getPaperList()->GetSelection();
    editable = page->getWidthField()->IsEnabled() && page->getHeightField()->IsEnabled();
    // The height alone is changed; the width of 120 has to survive the way from the format into
    // the field and back.
    page->getHeightField()->SetValue("140");
    next(wizard);
  });
  EXPECT_EQ(selection, 0);
  EXPECT_TRUE(editable);
  EXPECT_EQ(format->getSheet(0)->getPaperId(), 0);
  EXPECT_DOUBLE_EQ(format->getSheet(0)->getWidth(), 120);
  EXPECT_DOUBLE_EQ(format->getSheet(0)->getHeight(), 140);
}

TEST_F(SheetPage, AStandardPaperFillsAndLocksTheSizeAndIsStoredWithItsOwnSize) {
  auto format = formatWith({{ced::ItemBooklet}});
  bool shot = false;
  drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
    CFormatEditorSheetPanel* page = wizard->getSheetPage();
    EXPECT_EQ(page->getPaperList()->GetString(0), "<Custom>");
    const int letter = formateditor_test::paperEntry(page, wxPAPER_LETTER);
    // ASSERT leaves just the lambda, not the test. It keeps a -1 from being cast to a huge
    // unsigned index on the next line.
    ASSERT_NE(letter, wxNOT_FOUND);
    // Letter paper measures 215.9 x 279.4 mm. The expected figures drop the fraction, giving 215
    // and not 216, and the same whole millimetres appear in the fields and in the stored sheet.
    EXPECT_TRUE(page->getPaperList()->GetString(static_cast<unsigned>(letter)).EndsWith(" (215mm x 279mm)"));
    choose(page->getPaperList(), letter);
    EXPECT_EQ(page->getWidthField()->GetValue(), "215.00");
    EXPECT_EQ(page->getHeightField()->GetValue(), "279.00");
    EXPECT_FALSE(page->getWidthField()->IsEnabled());
    // SetValue on a radio button sends no event either, so the click is completed by hand to make
    // the preview follow.
    page->getLandscapeButton()->SetValue(true);
    send(page->getLandscapeButton(), wxEVT_RADIOBUTTON, 1);
    shot = wxtest::saveScreenshot(wizard, "ced_format_editor_sheet");
    // The preview follows: sheet 0 of the working copy has the new paper.
    EXPECT_EQ(wizard->getPreviewFormat()->getSheet(0)->getPaperId(), wxPAPER_LETTER);
    EXPECT_EQ(wizard->getPreviewFormat()->getSheet(0)->getOrientation(), 2);
    // Going back to the custom entry unlocks the fields but leaves the last paper's size in them
    // as a starting point.
    choose(page->getPaperList(), 0);
    EXPECT_TRUE(page->getWidthField()->IsEnabled());
    EXPECT_EQ(page->getWidthField()->GetValue(), "215.00");
    // The paper is chosen again before Next, otherwise the sheet would be stored as a custom one
    // with paper id 0.
    choose(page->getPaperList(), letter);
    next(wizard);
  });
  EXPECT_TRUE(shot);
  EXPECT_EQ(format->getSheet(0)->getPaperId(), wxPAPER_LETTER);
  // Landscape is kept as orientation 2 alone: width and height stay 215 x 279 and are not swapped.
  EXPECT_EQ(format->getSheet(0)->getOrientation(), 2);
  EXPECT_DOUBLE_EQ(format->getSheet(0)->getWidth(), 215);
  EXPECT_DOUBLE_EQ(format->getSheet(0)->getHeight(), 279);
}

TEST_F(SheetPage, DiscMediaAllowOneSheetOnly) {
  struct SCase {
    int target;
    unsigned entries;
  };
  for (const SCase& c : {SCase{ced::TargetDisc, 4}, SCase{ced::TargetBooklet, 2}, SCase{ced::TargetJewelCase, 2}}) {
    // Starting with two sheets makes the later switch to one page a real change.
    auto format = formatWith({{ced::ItemDisc}, {ced::ItemDisc}});
    drive(
        format.get(), false,
        [&](CFormatEditorWizard* wizard) {
          CFormatEditorSheetPanel* page = wizard->getSheetPage();
          EXPECT_EQ(page->getMediaList()->GetCount(), c.entries) << c.target;
          EXPECT_EQ(page->getMediaList()->GetString(1), "Label/Insert");
          EXPECT_TRUE(page->getTwoPagesButton()->GetValue());
          // The two shorter lists have no Lightscribe entry to choose, so these rounds end here
          // without Next and their formats are not checked below.
          if (c.entries < 4) return;
          // The media constant doubles as the list index here, so the order of the list entries
          // has to match the constants.
          choose(page->getMediaList(), ced::MediaLightscribe);
          EXPECT_FALSE(page->getTwoPagesButton()->IsEnabled());
          EXPECT_TRUE(page->getOnePageButton()->GetValue());
          next(wizard);
        },
        c.target);
    if (c.entries == 4) {
      EXPECT_EQ(format->getSheetCount(), 1);
      EXPECT_EQ(format->getMediaType(), ced::MediaLightscribe);
    }
  }
}

TEST_F(SheetPage, CentimetresAreShownAndReadTenTimesSmaller) {
  // Set before the page is built, as the fields are filled in the current unit. Value 1 gives
  // centimetres: a width of 210 mm shows as 21.00, 4.999 is 49.99 mm and falls below the limit of
  // 50 mm, and 5 is stored as 50.
  ced::CApp::getInstance()->setMeasurementSystem(1);
  auto format = formatWith({{ced::ItemBooklet}});
  wxString shown;
  drive(format.get(), false, [&](CFormatEditorWizard* wizard) {
    CFormatEditorSheetPanel* page = wizard->getSheetPage();
    shown = page->getWidthField()->GetValue();
    page->getWidthField()->SetValue("4.999");
    next(wizard);
    EXPECT_EQ(wizard->getCurrentPageIndex(), 0);
    page->getWidthField()->SetValue("5");
    next(wizard);
    EXPECT_EQ(wizard->getCurrentPageIndex(), 1);
  });
  EXPECT_EQ(shown, "21.00");
  EXPECT_EQ(messages->messages, std::vector<wxString>{InvalidSize});
  EXPECT_DOUBLE_EQ(format->getSheet(0)->getWidth(), 50);
}

} // namespace

namespace {

using formateditor_test::FormatEditor;

class SheetPageMedia : public FormatEditor {};

// A media type missing from the target's list leaves the list without a selection. Next must not
// turn that into a stored value, so the format keeps MediaDisc.
TEST_F(SheetPageMedia, AMediaTypeTheTargetDoesNotOfferIsKept) {
  auto format = formateditor_test::formatWith({{ced::ItemDisc}});
  format->setMediaType(ced::MediaDisc);
  int selection = 0;
  bool emptyPreview = false;
  drive(format.get(), false, [&](ced::CFormatEditorWizard* wizard) {
    auto* page = wizard->getSheetPage();
    selection = page->getMediaList()->GetSelection();
    // Without a height there is no paper to draw.
    page->getHeightField()->SetValue("");
    // Setting the text of a wxTextCtrl sends its text event, unlike the combo box and radio
    // buttons above, so the preview has already changed here.
    emptyPreview = wizard->getPreviewView()->getDocument()->isEmpty();
    // A valid height is needed again before Next, which refuses a page with a bad size.
    page->getHeightField()->SetValue("297");
    EXPECT_FALSE(wizard->getPreviewView()->getDocument()->isEmpty());
    next(wizard);
  });
  EXPECT_EQ(selection, wxNOT_FOUND);
  EXPECT_TRUE(emptyPreview);
  EXPECT_EQ(format->getMediaType(), ced::MediaDisc);
}

} // namespace
