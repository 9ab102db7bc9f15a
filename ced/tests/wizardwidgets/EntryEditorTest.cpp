/*
 * Drives the entry editor dialog through its named controls and checks what it writes back to the
 * content items. A test adds items, hands a list of steps to edit, and reads the items after the
 * modal call has returned. Each step is queued only when the one before it has finished, so it
 * sees the effects of the earlier clicks. The wizard and the picture acquisition are replaced by
 * versions that record their calls, and the editor and the content are new for each test.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "WidgetTestSupport.h"
#include "ced/content/CContent.h"
#include "ced/wizard/core/IWizard.h"
#include "ced/wizard/widgets/CContentPanelEditor.h"
#include "support/WxScreenshot.h"

namespace {

using widgettest::pixel;

class CRecordingWizard : public ced::IWizard {
public:
  void showHelp(const wxString& topic) override { topics.push_back(topic.utf8_string()); }
  wxArrayString selectFiles(wxWindow*, const wxString&, const wxString&, const wxString&, bool) override { return {}; }
  std::vector<std::string> topics;
};

// The acquisition dialog's answer is the test's.
class CTestEditor : public ced::CContentPanelEditor {
public:
  using CContentPanelEditor::CContentPanelEditor;
  // An empty optional, the default, stands for a cancelled acquisition. A test that wants a
  // picture sets this before the button is clicked.
  std::optional<wxBitmap> acquired;
  int acquisitions = 0;

protected:
  std::optional<wxBitmap> acquirePicture() override {
    ++acquisitions;
    return acquired;
  }
};

class EntryEditor : public ::testing::Test {
protected:
  static void SetUpTestSuite() { widgettest::startApplication("ced-entry-editor"); }
  void SetUp() override {
    parent = new wxFrame(nullptr, wxID_ANY, "content page");
    // The editor gets the address of the fixture's wizard, which as a member outlives it.
    editor = new CTestEditor(&wizard, parent);
  }
  void TearDown() override {
    // The editor goes first because a wxWidgets parent deletes its child windows along with
    // itself.
    editor->Destroy();
    parent->Destroy();
  }

  // The item is added to the content and also returned, so the test can read what the editor
  // stored in it. Rows count from 0 in the order of these calls.
  veko::P<ced::CContentItem> add(const wxString& title, double seconds) {
    auto item = veko::makeP<ced::CContentItem>();
    item->setTitle(title);
    item->setPerformer("Band");
    item->setDuration(seconds);
    content->addItem(item.get());
    return item;
  }
  // Runs the steps one by one inside the modal loop, then closes the
  // dialog the way the last step says.
  void edit(int kind, int row, std::vector<std::function<void()>> steps) {
    // Queued first, because editEntries blocks until the dialog closes. One of the steps has to
    // close it, or the test would wait forever.
    runSteps(steps);
    editor->editEntries(kind, content.get(), row);
  }
  void runSteps(std::vector<std::function<void()>> steps) {
    if (steps.empty()) return;
    // The lambda owns a copy of the list, since runSteps returns before it runs; mutable lets it
    // erase from that copy.
    wxTheApp->CallAfter([this, steps]() mutable {
      if (!editor->IsModal()) {
        runSteps(steps);
        return;
      }
      // Copied out before the erase, which destroys the element in the list.
      std::function<void()> first = steps.front();
      steps.erase(steps.begin());
      first();
      // The rest is queued for a later pass, so events raised by this step can be handled in
      // between. After the last step the list is empty and the chain ends.
      runSteps(steps);
    });
  }
  template <class T>
  T* child(const char* name) {
    // Gives null when no control has that name or its class is not T. type and text use the result
    // directly, so they need the name of an existing text field.
    return wxDynamicCast(editor->FindWindow(XRCID(name)), T);
  }
  // ChangeValue sends no text event, unlike SetValue, so the editor learns of the new text only
  // when it reads the field.
  void type(const char* field, const wxString& text) { child<wxTextCtrl>(field)->ChangeValue(text); }
  wxString text(const char* field) { return child<wxTextCtrl>(field)->GetValue(); }
  void click(const char* name) {
    auto* button = child<wxButton>(name);
    ASSERT_NE(button, nullptr) << name;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  wxImage shownThumbnail() { return child<wxStaticBitmap>("Thumbnail")->GetBitmap().ConvertToImage(); }

  CRecordingWizard wizard;
  wxFrame* parent = nullptr;
  CTestEditor* editor = nullptr;
  veko::P<ced::CContent> content = ced::CContent::create();
};

TEST_F(EntryEditor, OneAudioEntryTypedDurationIsStoredInSeconds) {
  // The fraction is cut and not rounded: 200.9 becomes 200 seconds, shown as 3:20 and not 3:21.
  auto item = add("Intro", 200.9);
  edit(0, 0, {[&] {
                EXPECT_EQ(editor->GetTitle(), "Edit entry (1 of 1)");
                EXPECT_FALSE(child<wxButton>("PrevButton")->IsEnabled());
                EXPECT_FALSE(child<wxButton>("NextButton")->IsEnabled());
                EXPECT_EQ(text("DurationEdit"), "3:20");
                EXPECT_TRUE(child<wxTextCtrl>("PerformerEdit")->IsShown());
                EXPECT_FALSE(child<wxTextCtrl>("FilenameEdit")->IsShown());
                EXPECT_FALSE(child<wxTextCtrl>("SizeEdit")->IsShown());
                EXPECT_TRUE(wxtest::saveScreenshot(editor, "entry-editor-audio"));
                type("TitleEdit", "Opening");
                // Read back as 3 * 60 + 7 = 187 seconds.
                type("DurationEdit", "3:07");
              },
              [&] { click("OkButton"); }});
  EXPECT_EQ(item->getTitle(), "Opening");
  EXPECT_EQ(item->getDuration(), 187.0);
}

TEST_F(EntryEditor, UntouchedFractionKeepsTheShownWholeSecondsAndBadTextIsZero) {
  auto first = add("One", 187.6);
  auto second = add("Two", 95);
  // Next stores the entry it leaves even though nothing was typed. 187.6 was shown as 3:07, and
  // that text is read back as 187.
  edit(0, 0, {[&] { click("NextButton"); },
              [&] {
                EXPECT_EQ(editor->GetTitle(), "Edit entry (2 of 2)");
                type("DurationEdit", "later");
              },
              [&] { click("OkButton"); }});
  EXPECT_EQ(first->getDuration(), 187.0);
  EXPECT_EQ(second->getDuration(), 0.0);
  // Text that is no duration is stored as zero, and the entry still counts as having a duration.
  EXPECT_TRUE(second->hasValue(ced::CContentItem::HasDuration));
}

TEST_F(EntryEditor, StepsStoreEachLeftEntryAndCloseKeepsTheShownOne) {
  auto a = add("A", 60), b = add("B", 60), c = add("C", 60);
  // Rows count from 0 but the title counts from 1, so row 1 of three reads "2 of 3".
  edit(0, 1, {[&] {
                EXPECT_EQ(editor->GetTitle(), "Edit entry (2 of 3)");
                EXPECT_TRUE(child<wxButton>("PrevButton")->IsEnabled());
                EXPECT_TRUE(child<wxButton>("NextButton")->IsEnabled());
                type("TitleEdit", "B edited");
                click("NextButton");
              },
              [&] {
                EXPECT_EQ(editor->getRow(), 2);
                EXPECT_EQ(text("TitleEdit"), "C");
                EXPECT_FALSE(child<wxButton>("NextButton")->IsEnabled());
                // Next on the last entry stays there.
                click("NextButton");
                EXPECT_EQ(editor->getRow(), 2);
                // Two steps back go from row 2 over row 1 to row 0. Passing B again stores its
                // shown title, which is already the edited one.
                click("PrevButton");
                click("PrevButton");
                EXPECT_EQ(editor->getRow(), 0);
                EXPECT_FALSE(child<wxButton>("PrevButton")->IsEnabled());
                type("TitleEdit", "A never stored");
                // Closing drops only the text of the entry on the screen. B keeps its edit because
                // Next had already stored it.
                editor->Close();
              }});
  EXPECT_EQ(b->getTitle(), "B edited");
  EXPECT_EQ(c->getTitle(), "C");
  EXPECT_EQ(a->getTitle(), "A");
}

TEST_F(EntryEditor, DataEntryHidesTheTitleButKeepsItAndReadsSizes) {
  content->setType(ced::ContentData);
  auto item = add("Kept title", 0);
  item->setDisplayFileName("notes.txt");
  item->setSize(4096);
  edit(1, 0, {[&] {
                EXPECT_FALSE(child<wxTextCtrl>("TitleEdit")->IsShown());
                EXPECT_FALSE(child<wxTextCtrl>("DurationEdit")->IsShown());
                EXPECT_TRUE(child<wxTextCtrl>("FilenameEdit")->IsShown());
                EXPECT_TRUE(child<wxTextCtrl>("SizeEdit")->IsShown());
                EXPECT_EQ(text("FilenameEdit"), "notes.txt");
                EXPECT_TRUE(wxtest::saveScreenshot(editor, "entry-editor-data"));
                type("FilenameEdit", "readme.txt");
                // The unit is read in steps of 1024, so this becomes 2 * 1024 = 2048 bytes.
                type("SizeEdit", "2 KB");
              },
              [&] { click("OkButton"); }});
  // The title field was hidden, and OK must not blank the title because of that.
  EXPECT_EQ(item->getTitle(), "Kept title");
  EXPECT_EQ(item->getDisplayFileName(), "readme.txt");
  EXPECT_EQ(item->getSize(), 2048);
}

TEST_F(EntryEditor, ThumbnailIsClearedOrLoadedAndStoredOnOk) {
  auto pictured = add("With cover", 10);
  // Twice as wide as high, so its shape differs from a square and the preview has to leave room
  // above it.
  wxImage cover(40, 20);
  cover.SetRGB(wxRect(0, 0, 40, 20), 250, 120, 0);
  const wxBitmap coverBitmap(cover);
  pictured->setThumbnail(&coverBitmap);
  auto plain = add("Without", 10);
  wxImage acquired(30, 30);
  acquired.SetRGB(wxRect(0, 0, 30, 30), 0, 150, 90);
  // Set before the dialog opens, because the second step's click on the load button returns it.
  editor->acquired = wxBitmap(acquired);

  edit(0, 0, {[&] {
                auto* button = child<wxButton>("LoadThumbButton");
                EXPECT_EQ(button->GetLabel(), "Clear thumbnail");
                const wxImage shown = shownThumbnail();
                // The preview image fills the whole control whatever the picture's size, so the
                // points below can be taken from its width and height.
                EXPECT_EQ(shown.GetSize(), child<wxStaticBitmap>("Thumbnail")->GetSize());
                // Even at half height the left edge is black, so the picture does not reach the
                // side of the control.
                EXPECT_EQ(pixel(shown, 0, shown.GetHeight() / 2), *wxBLACK);
                EXPECT_EQ(pixel(shown, shown.GetWidth() / 2, shown.GetHeight() / 2), wxColour(250, 120, 0));
                // A wide picture is centred with room above it.
                EXPECT_NE(pixel(shown, shown.GetWidth() / 2, 5), wxColour(250, 120, 0));
                EXPECT_TRUE(wxtest::saveScreenshot(editor, "entry-editor-thumbnail"));
                // One button does two jobs: with a picture it clears, without one it acquires. The
                // count staying at 0 shows that clearing asks for no picture.
                click("LoadThumbButton");
                EXPECT_EQ(button->GetLabel(), "Load thumbnail");
                EXPECT_EQ(editor->acquisitions, 0);
                EXPECT_EQ(pixel(shownThumbnail(), 50, 50), wxColour(90, 90, 200)) << "the skin's default cover";
                // Leaving the entry stores the cleared state, which is why its thumbnail is null
                // at the end.
                click("NextButton");
              },
              [&] {
                click("LoadThumbButton");
                EXPECT_EQ(editor->acquisitions, 1);
                EXPECT_EQ(child<wxButton>("LoadThumbButton")->GetLabel(), "Clear thumbnail");
                click("OkButton");
              }});
  EXPECT_EQ(pictured->getThumbnail(), nullptr);
  ASSERT_NE(plain->getThumbnail(), nullptr);
  // The item gets the picture in its acquired size of 30 by 30, not the version scaled for the
  // preview.
  EXPECT_EQ(plain->getThumbnail()->GetSize(), wxSize(30, 30));
}

TEST_F(EntryEditor, CancelledAcquisitionLeavesNoThumbnailAndHelpReachesTheWizard) {
  auto item = add("Song", 10);
  edit(0, 0, {[&] {
                // acquired was left empty, so this click is a cancelled acquisition: it is
                // counted, but the label stays at "Load thumbnail".
                click("LoadThumbButton");
                EXPECT_EQ(editor->acquisitions, 1);
                EXPECT_EQ(editor->getThumbnail(), nullptr);
                EXPECT_EQ(child<wxButton>("LoadThumbButton")->GetLabel(), "Load thumbnail");
                click("HelpButton");
              },
              [&] { click("OkButton"); }});
  EXPECT_EQ(item->getThumbnail(), nullptr);
  // The whole list is compared, so a second help call would fail the test as well.
  EXPECT_EQ(wizard.topics, std::vector<std::string>{"ced_edit_content_item"});
}

} // namespace
