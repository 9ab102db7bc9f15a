/*
 * Tests the text editing dialog, mainly by driving it from inside its own modal run. The calls
 * that run the dialog return only when it closes, so timers started beforehand type, send commands
 * and press the buttons during the run, and what they saw is kept in locals for checks afterwards.
 * Other tests work on a dialog that is created but not run. The tests at the end cover the whole
 * way from an element through the dialog to the operation that changes it and can be undone.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/richtext/richtextformatdlg.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "dialogtools/DialogTestTools.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/components/richtext/CEditTextDialog.h"
#include "graphics/components/symbols/CSymbolPickerDialog.h"
#include "qor_lang_manager/CLanguageManager.h"
#include "support/ManagedDisplay.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/text/CGraphicText.h"
#include "graphics/skin/CSkinManager.h"
#include "support/ToolkitNoise.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "support/WxUserInput.h"
#include "veko/errors/CException.h"

namespace {

using namespace graphics;
using namespace graphics::components;

// The order of these two lines counts: initializers in one file run from top to bottom, so the
// display is added before the GUI environment is registered.
const auto* ownDisplay = wxtest::addOwnDisplay();
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Runs the steps inside the frame's modal run, one per loop turn outside any
// wait that holds input back; a run the steps leave open is cancelled after a
// deadline so a fault cannot hang.
struct SFrameRun {
  bool result = false;
  // Tells a cancel by the deadline from one that a step asked for, as both make the run return
  // false.
  bool endedByWatchdog = false;
};

// Expects show to be the call that blocks while the frame is modal. The timer set up here ticks
// inside that call's event loop and runs the steps, so a step may use the live dialog but has to
// leave its findings in variables of the test. The last step normally closes the frame. The
// deadline is looked at only when all steps have been started.
SFrameRun runFrame(CModalFrame* frame, const std::function<bool()>& show, std::vector<std::function<void()>> steps) {
  SFrameRun run;
  size_t next = 0;
  bool started = false;
  const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!frame->isModal()) return;
    // Holds the first step back until the frame is on the screen. After that the flag keeps the
    // steps coming, whether the frame is shown or not.
    if (!started && !frame->IsShownOnScreen()) return;
    started = true;
    if (next < steps.size()) {
      // The index moves on before the step's body runs. If a step pumps events and the timer ticks
      // meanwhile, that tick can start the next step but never the same one again.
      if (!wxtest::inputHeldBack()) steps[next++]();
    } else if (wxGetLocalTimeMillis() >= deadline) {
      run.endedByWatchdog = true;
      frame->closeModal(wxID_CANCEL);
    }
  });
  watch.Start(20);
  run.result = show();
  // The handler refers to locals of this function, so no tick may come after they are gone.
  watch.Stop();
  return run;
}

wxRichTextBuffer textBuffer(const wxString& text) {
  wxRichTextBuffer buffer;
  buffer.AddParagraph(text);
  return buffer;
}

wxRichTextAttr styleAt(wxRichTextBuffer& buffer, long position) {
  wxRichTextAttr attr;
  buffer.GetStyle(position, attr);
  return attr;
}

class RichTextDialog : public ::testing::Test {
protected:
  // A test that destroys its dialog must then set the pointer to null or to a new dialog, or the
  // old one would be destroyed twice. Destroy puts off the deletion of a top-level window until
  // idle time, which ProcessIdle brings about here.
  void TearDown() override {
    if (dialog) dialog->Destroy();
    wxTheApp->ProcessIdle();
  }
  // The table control's shape: no editor, menus or element; a tool bar.
  void openBare(int32_t flags = CEditTextDialog::FormatSelection) {
    dialog = new CEditTextDialog(nullptr, nullptr, wxDEFAULT_FRAME_STYLE, false, true, nullptr, flags);
  }
  // Sends the event that a menu item or tool would send. It is handled before ProcessEvent
  // returns, so the effect can be read in the next line; a command that opens a modal dialog
  // blocks here until that one closes.
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dialog);
    dialog->ProcessEvent(event);
  }
  void clickOk() { dialogtest::click(dialog->FindWindow(wxID_OK)); }
  CEditTextDialog* dialog = nullptr;
};

TEST_F(RichTextDialog, OkCopiesTheTextBackAndCancelLeavesIt) {
  for (const bool ok : {true, false}) {
    openBare();
    wxRichTextBuffer buffer = textBuffer("Hello");
    // Building the text may have marked the buffer as modified. Starting from false, the flag
    // shows later what the dialog did.
    buffer.Modify(false);
    bool selectedAtOpen = false;
    long caretAtOpen = -1;
    auto run = runFrame(dialog, [&] { return dialog->editBuffer(0, buffer); },
                        {[&] {
                           selectedAtOpen = dialog->getRichTextCtrl()->HasSelection();
                           caretAtOpen = dialog->getRichTextCtrl()->GetInsertionPoint();
                           // The dialog opens with its text selected and the caret at 0. Both are
                           // changed, so that " world" lands behind "Hello".
                           dialog->getRichTextCtrl()->SelectNone();
                           dialog->getRichTextCtrl()->SetInsertionPointEnd();
                           dialog->getRichTextCtrl()->WriteText(" world");
                         },
                         [&] {
                           if (ok)
                             clickOk();
                           else
                             dialogtest::click(dialog->FindWindow(wxID_CANCEL));
                         }});
    EXPECT_FALSE(run.endedByWatchdog);
    EXPECT_EQ(run.result, ok);
    EXPECT_TRUE(selectedAtOpen);
    EXPECT_EQ(caretAtOpen, 0);
    EXPECT_EQ(buffer.GetText(), ok ? "Hello world" : "Hello") << ok;
    // Only OK writes back and marks the buffer; after Cancel text and flag are as before.
    EXPECT_EQ(buffer.IsModified(), ok);
    dialog->Destroy();
    dialog = nullptr;
  }
}

TEST_F(RichTextDialog, EditCommandsReachTheFocusedText) {
  openBare();
  wxRichTextBuffer buffer = textBuffer("abc");
  bool focused = false, selectedByMenu = false;
  auto run = runFrame(dialog, [&] { return dialog->editBuffer(0, buffer); },
                      {[&] {
                         // Select all acts on the focused text, so the focus is noted as well:
                         // without it, a failure of the command would say little.
                         focused = wxWindow::FindFocus() == dialog->getRichTextCtrl();
                         // Drops the selection made at opening, which would otherwise make the
                         // check below true without the command.
                         dialog->getRichTextCtrl()->SelectNone();
                         command(wxID_SELECTALL);
                         selectedByMenu = dialog->getRichTextCtrl()->HasSelection();
                       },
                       [&] { clickOk(); }});
  EXPECT_TRUE(run.result);
  ASSERT_TRUE(focused);
  EXPECT_TRUE(selectedByMenu);
}

TEST_F(RichTextDialog, InsertSymbolWritesThePickedCharacterAtTheCaret) {
  auto languages = qor_lang::getLanguageManager();
  // The language manager is shared by the program, so the language in use is kept here and put
  // back at the end.
  const qor_lang::SLanguageId saved = languages->getCurrentLanguage();
  struct SCase {
    const char* language;
    const char* subset;
  };
  for (const SCase& c : {SCase{"en-US", "Basic Latin"}, SCase{"ja-JP", "Hiragana"}}) {
    languages->setCurrentLanguage(qor_lang::SLanguageId(c.language, qor_lang::SLanguageId::Mode::LanguageAndCountry));
    openBare();
    auto* text = dialog->getRichTextCtrl();
    text->SetValue("ab");
    // The caret stands between "a" and "b", so the picked character has to appear in the middle,
    // not at an end.
    text->SetInsertionPoint(1);
    wxString subset, picked;
    wxTimer watch;
    // The command sent below does not return while the picker is open. The observer hands over the
    // picker during that call and starts a timer, which makes the choice from inside the picker's
    // own loop.
    CEditTextDialog::symbolPickerObserver = [&](CSymbolPickerDialog& picker) {
      watch.Bind(wxEVT_TIMER, [&picker, &subset, &picked](wxTimerEvent&) {
        // Waits for the picker to be on the screen. Once a character has been picked, later ticks
        // return here, so OK is pressed only once.
        if (!picker.IsModal() || !picker.IsShownOnScreen() || !picked.empty()) return;
        subset = picker.getSubsetCombo()->GetStringSelection();
        auto* grid = picker.getSymbolList();
        grid->ScrollToRow(0);
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        // Three cell widths and one cell height, plus 5 pixels to get inside the cell: column 3 of
        // row 1, both counted from 0, with the list scrolled to its top.
        press.SetPosition(wxPoint(grid->getCellSize().x * 3 + 5, grid->getCellSize().y + 5));
        grid->GetEventHandler()->ProcessEvent(press);
        picked = picker.getSymbol();
        dialogtest::click(picker.FindWindow(wxID_OK));
      });
      watch.Start(20);
    };
    command(CEditTextDialog::SymbolId);
    watch.Stop();
    // The observer is static and refers to locals of this turn, so it has to be cleared before
    // they go.
    CEditTextDialog::symbolPickerObserver = nullptr;
    EXPECT_EQ(subset, c.subset) << c.language;
    ASSERT_EQ(picked.length(), 1u);
    EXPECT_EQ(text->GetValue(), "a" + picked + "b");
    dialog->Destroy();
    dialog = nullptr;
  }
  languages->setCurrentLanguage(saved);
}

TEST_F(RichTextDialog, PlainModeGivesOneRunInTheFirstStyle) {
  openBare();
  wxRichTextBuffer buffer;
  wxRichTextAttr bold;
  bold.SetFontWeight(wxFONTWEIGHT_BOLD);
  buffer.AddParagraph("Bold");
  buffer.SetStyle(wxRichTextRange(0, 3), bold);
  // Appends behind the bold word, giving "Bold plain" with positions 0 to 3 bold. The check below
  // makes sure that the two parts differ before the dialog is to make them one.
  buffer.InsertTextWithUndo(4, " plain", nullptr, 0);
  ASSERT_NE(styleAt(buffer, 6).GetFontWeight(), wxFONTWEIGHT_BOLD);
  // The 1 is the mode in which the text comes back in the style it starts with.
  auto run = runFrame(dialog, [&] { return dialog->editBuffer(1, buffer); }, {[&] { clickOk(); }});
  EXPECT_TRUE(run.result);
  EXPECT_EQ(buffer.GetText(), "Bold plain");
  // Looks at the start of the first word, the start of the second and the last character.
  for (long position : {0L, 5L, 9L}) EXPECT_EQ(styleAt(buffer, position).GetFontWeight(), wxFONTWEIGHT_BOLD) << position;
}

TEST_F(RichTextDialog, EmptyTextThenBoldThenTypingIsBold) {
  openBare();
  wxRichTextBuffer buffer;
  // Each flag starts as the opposite of what is expected, so a step that never ran cannot pass.
  bool basicBefore = false, basicAfter = true;
  auto run = runFrame(dialog, [&] { return dialog->editBuffer(0, buffer); },
                      {[&] {
                         basicBefore = dialog->isBasicStyleMode();
                         // The text is empty, so there is no character to make bold yet; the style
                         // has to be kept until something is typed.
                         command(CEditTextDialog::BoldId);
                       },
                       [&] {
                         // Goes through the control's key handling as typing does, in contrast to
                         // WriteText, because the kept style has to reach a typed character.
                         wxKeyEvent key(wxEVT_CHAR);
                         key.m_keyCode = 'a';
                         key.m_uniChar = 'a';
                         key.SetEventObject(dialog->getRichTextCtrl());
                         dialog->getRichTextCtrl()->GetEventHandler()->ProcessEvent(key);
                         basicAfter = dialog->isBasicStyleMode();
                       },
                       [&] { clickOk(); }});
  EXPECT_TRUE(run.result);
  EXPECT_TRUE(basicBefore);
  EXPECT_FALSE(basicAfter);
  EXPECT_EQ(buffer.GetText(), "a");
  EXPECT_EQ(styleAt(buffer, 0).GetFontWeight(), wxFONTWEIGHT_BOLD);
}

TEST_F(RichTextDialog, TypingIntoTheEmptyTextKeepsTheCharactersInOrder) {
  openBare();
  wxRichTextBuffer buffer;
  std::string shown;
  auto run = runFrame(dialog, [&] { return dialog->editBuffer(0, buffer); },
                      {[&] {
                         // A click into the empty text area, then the keys, as a person types them.
                         ASSERT_TRUE(wxtest::clickToType(dialog->getRichTextCtrl(), wxPoint(20, 12)));
                         // The simulated keys arrive later as real events through the event loop,
                         // so the text is read only after pumping until all six characters are
                         // there.
                         wxUIActionSimulator().Text("XYZ123");
                         dialogtest::pumpUntil([&] { return dialog->getRichTextCtrl()->GetValue().length() >= 6; });
                         shown = dialog->getRichTextCtrl()->GetValue().utf8_string();
                       },
                       [&] { clickOk(); }});
  EXPECT_FALSE(run.endedByWatchdog);
  EXPECT_EQ(shown, "XYZ123");
  EXPECT_EQ(buffer.GetText(), "XYZ123");
}

TEST_F(RichTextDialog, ParagraphCommandsStepAndStopAtZero) {
  openBare(0);
  auto* text = dialog->getRichTextCtrl();
  text->SetValue("Line");
  // Sets indent and spacing to 0, so that the steps below count from a known start.
  wxRichTextAttr none;
  none.SetLeftIndent(0, 0);
  none.SetParagraphSpacingAfter(0);
  text->SetStyle(text->GetBuffer().GetOwnRange(), none);
  text->SetInsertionPoint(1);
  // Holds what is expected after each command, all applied in turn to the same text. The indent
  // moves by 100 and the spacing by 20, and both stay at 0 when lowered from there. The line
  // spacing is held in tenths, 15 being one and a half lines; -1 means that it is not checked in
  // that step.
  struct SStep {
    int id;
    int indent, spacingAfter, lineSpacing;
  };
  const std::vector<SStep> steps = {
      {CEditTextDialog::IndentLessId, 0, 0, -1},   {CEditTextDialog::IndentMoreId, 100, 0, -1},
      {CEditTextDialog::IndentMoreId, 200, 0, -1}, {CEditTextDialog::IndentLessId, 100, 0, -1},
      {CEditTextDialog::IndentLessId, 0, 0, -1},   {CEditTextDialog::LessSpacingId, 0, 0, -1},
      {CEditTextDialog::MoreSpacingId, 0, 20, -1}, {CEditTextDialog::MoreSpacingId, 0, 40, -1},
      {CEditTextDialog::LessSpacingId, 0, 20, -1}, {CEditTextDialog::OneAndHalfLinesId, 0, 20, 15},
      {CEditTextDialog::DoubleLinesId, 0, 20, 20}, {CEditTextDialog::NormalLinesId, 0, 20, 0}};
  for (const auto& step : steps) {
    command(step.id);
    wxRichTextAttr attr;
    ASSERT_TRUE(text->GetStyle(1, attr));
    EXPECT_EQ(attr.GetLeftIndent(), step.indent) << step.id;
    EXPECT_EQ(attr.GetParagraphSpacingAfter(), step.spacingAfter) << step.id;
    if (step.lineSpacing >= 0) {
      EXPECT_EQ(attr.GetLineSpacing(), step.lineSpacing) << step.id;
    }
  }
  // Spacing below one step is left alone.
  wxRichTextAttr ten;
  ten.SetParagraphSpacingAfter(10);
  text->SetStyle(text->GetBuffer().GetOwnRange(), ten);
  // One step down would give 10 - 20 = -10. The value has to stay 10 and must not be cut to 0
  // either.
  command(CEditTextDialog::LessSpacingId);
  wxRichTextAttr attr;
  ASSERT_TRUE(text->GetStyle(1, attr));
  EXPECT_EQ(attr.GetParagraphSpacingAfter(), 10);
}

TEST_F(RichTextDialog, FontButtonNamesFaceSizeAndStyle) {
  openBare();
  auto* text = dialog->getRichTextCtrl();
  text->SetValue("Word");
  struct SCase {
    wxFontWeight weight;
    wxFontStyle style;
    const char* label;
  };
  // The first case has both bold and italic, and the label names only bold: the weight goes before
  // the slant.
  const std::vector<SCase> cases = {{wxFONTWEIGHT_BOLD, wxFONTSTYLE_ITALIC, "Font: Arial, 12, Bold"},
                                    {wxFONTWEIGHT_NORMAL, wxFONTSTYLE_ITALIC, "Font: Arial, 12, Italic"},
                                    {wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL, "Font: Arial, 12, Normal"}};
  for (const auto& c : cases) {
    wxRichTextAttr attr;
    attr.SetFontFaceName("Arial");
    attr.SetFontSize(12);
    attr.SetFontWeight(c.weight);
    attr.SetFontStyle(c.style);
    text->SetStyle(text->GetBuffer().GetOwnRange(), attr);
    text->SetSelection(0, 2);
    dialog->updateFontInfo();
    EXPECT_EQ(dialog->getFontButton()->GetLabel(), c.label);
  }
  // A text without a face of its own names the face it is drawn in.
  text->SetValue("Plain");
  text->SetSelection(0, 2);
  dialog->updateFontInfo();
  // The default face depends on the machine, so the expected label is built from the control's own
  // font. An empty name would leave nothing to compare, hence the check before it.
  const wxString face = text->GetFont().GetFaceName();
  ASSERT_FALSE(face.empty());
  EXPECT_TRUE(dialog->getFontButton()->GetLabel().StartsWith("Font: " + face + ", "))
      << dialog->getFontButton()->GetLabel();
}

// The font dialog as it opens over the text editor's text: a text effect
// that no part of the text has shows unticked, one that only a part has
// shows mixed; the toolkit says nothing on stderr meanwhile.
TEST_F(RichTextDialog, TheFontDialogShowsTheTextsEffectsAndTheToolkitStaysQuiet) {
  struct SCase {
    const char* name;
    bool firstWordStruck;
  };
  for (const SCase& c : {SCase{"plain", false}, SCase{"struck-in-part", true}}) {
    openBare();
    wxRichTextBuffer buffer = textBuffer("Two words");
    if (c.firstWordStruck) {
      wxRichTextAttr struck;
      // wx keeps text effects in two masks: the flags say which effects a style speaks about, the
      // effects which of those are on. Both are needed to switch one on.
      struck.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_STRIKETHROUGH);
      struck.SetTextEffects(wxTEXT_ATTR_EFFECT_STRIKETHROUGH);
      // The range includes its end, so 0 to 2 covers the word "Two" and nothing more.
      buffer.SetStyle(wxRichTextRange(0, 2), struck);
    }
    std::map<wxString, wxCheckBoxState> shown;
    std::string told;
    bool clicked = false;
    auto run = runFrame(dialog, [&] { return dialog->editBuffer(0, buffer); },
                        {[&] {
                          // Captures stderr from before the font dialog opens until it has closed.
                          wxtest::CStderrCapture err;
                          wxTimer watch;
                          // The command below blocks in the font dialog's modal loop, so this
                          // second timer looks for that dialog among the top-level windows and
                          // handles it from inside the loop.
                          watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                            wxRichTextFormattingDialog* font = nullptr;
                            for (wxWindow* window : wxTopLevelWindows)
                              if (auto* found = dynamic_cast<wxRichTextFormattingDialog*>(window);
                                  found && found->IsModal() && found->IsShownOnScreen())
                                font = found;
                            // Reads and clicks only when the layout has settled. The flag and the
                            // stopped timer keep a later tick from doing the work a second time.
                            if (!font || clicked || !wxtest::laidOutAsWxSays(font->FindWindow(wxID_CANCEL))) return;
                            clicked = true;
                            watch.Stop();
                            // Walks down all children, because the boxes may sit on nested pages.
                            // Only boxes with three states are kept, under their label without the
                            // shortcut mark. A std::function is used since the lambda has to call
                            // itself.
                            std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
                              if (auto* box = dynamic_cast<wxCheckBox*>(window); box && box->Is3State())
                                shown[wxStripMenuCodes(box->GetLabel())] = box->Get3StateValue();
                              for (wxWindow* child : window->GetChildren()) visit(child);
                            };
                            visit(font);
                            EXPECT_TRUE(wxtest::saveScreenshot(font, std::string("richtext-font-dialog-") + c.name));
                            EXPECT_TRUE(wxtest::clickUntil(font->FindWindow(wxID_CANCEL), [font] { return !font->IsModal(); }));
                            // Ends the dialog even if the click did not take, as the command would
                            // otherwise never return.
                            if (font->IsModal()) font->EndModal(wxID_CANCEL);
                          });
                          watch.Start(20);
                          command(CEditTextDialog::FontId);
                          watch.Stop();
                          told = err.text();
                        },
                         [&] { clickOk(); }});
    EXPECT_FALSE(run.endedByWatchdog) << c.name;
    ASSERT_TRUE(clicked) << c.name << ": no font dialog showed";
    for (const char* effect : {"Strikethrough", "Capitals", "Small Capitals", "Superscript", "Subscript"}) {
      ASSERT_TRUE(shown.count(effect)) << effect;
      // In the struck case three of the nine characters have the effect, so its box is neither on
      // nor off. The other effects must show as plainly off and not as undetermined.
      const wxCheckBoxState expected =
          std::string(effect) == "Strikethrough" && c.firstWordStruck ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED;
      EXPECT_EQ(shown[effect], expected) << c.name << ": " << effect;
    }
    EXPECT_TRUE(wxtest::toldNothingOfTheToolkit(told)) << c.name;
    dialog->Destroy();
    dialog = nullptr;
  }
}

TEST_F(RichTextDialog, EveryToolHasANameForTheOverflowMenu) {
  openBare();
  wxToolBar* bar = dialog->getToolBar();
  ASSERT_NE(bar, nullptr);
  int tools = 0;
  for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
    const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
    // Separators and embedded controls are left out, as only buttons are checked for a name.
    if (!tool->IsButton()) continue;
    ++tools;
    EXPECT_FALSE(tool->GetLabel().empty()) << "tool " << tool->GetId();
    EXPECT_EQ(tool->GetLabel(), tool->GetShortHelp());
  }
  // Also fails for an empty bar, for which the loop above would check nothing.
  EXPECT_GE(tools, 11);
}

TEST_F(RichTextDialog, ANarrowPlacementGrowsToTheSmallestEditingArea) {
  openBare();
  wxRichTextBuffer buffer = textBuffer("cell");
  wxSize atRun;
  // Asks for 300 x 30, which is too small both ways; the text area still comes out at 450 x 50,
  // measured while the dialog is running.
  auto run = runFrame(dialog, [&] { return dialog->editBuffer(1, buffer, wxRect(100, 100, 300, 30)); },
                      {[&] { atRun = dialog->getRichTextCtrl()->GetSize(); }, [&] { clickOk(); }});
  EXPECT_TRUE(run.result);
  EXPECT_EQ(atRun, wxSize(450, 50));
}

TEST_F(RichTextDialog, TheTextEditorShowsItsWholeToolBar) {
  auto text = veko::makeP<CGraphicText>();
  text->setText("Wide", false);
  dialog = new CEditTextDialog(nullptr, nullptr, wxDEFAULT_FRAME_STYLE, true, true, text.get(), 0);
  wxRichTextBuffer buffer = textBuffer("Wide");
  // Taken in screen coordinates during the run, so that the bar and its controls can be compared
  // whatever their parents are.
  wxRect bar, colour, font;
  auto run = runFrame(dialog, [&] { return dialog->editBuffer(0, buffer); },
                      {[&] {
                         bar = dialog->getToolBar()->GetScreenRect();
                         colour = dialog->getColourCombo()->GetScreenRect();
                         font = dialog->getFontButton()->GetScreenRect();
                         EXPECT_TRUE(wxtest::saveScreenshot(dialog, "rich-text-whole-tool-bar"));
                       },
                       [&] { clickOk(); }});
  EXPECT_TRUE(run.result);
  // Font and colour lie inside the bar, not behind its overflow arrow.
  EXPECT_GT(font.width, 0);
  EXPECT_GT(colour.width, 0);
  EXPECT_LE(font.GetRight(), bar.GetRight());
  EXPECT_LE(colour.GetRight(), bar.GetRight());
  EXPECT_GE(colour.x, bar.x);
}

TEST_F(RichTextDialog, LayoutFollowsTheCaller) {
  openBare();
  EXPECT_EQ(dialog->GetMenuBar(), nullptr);
  EXPECT_FALSE(dialog->getSidePanel()->IsShown());
  EXPECT_FALSE(dialog->getSaveDefaultCheckBox()->IsShown());
  EXPECT_EQ(dialog->getPreviewView(), nullptr);
  EXPECT_EQ(dialog->getConvexTool(), nullptr);
  // The pointer is not set to null here because the second dialog takes its place below, and
  // tear-down destroys that one.
  dialog->Destroy();

  auto circle = veko::makeP<CGraphicTextCircle>();
  circle->setText("Round", false);
  // A text element, menus and the save offer together bring out what the bare dialog above lacks:
  // menu bar, check box, preview and the convex tool.
  dialog = new CEditTextDialog(nullptr, nullptr, wxDEFAULT_FRAME_STYLE, true, true, circle.get(),
                               CEditTextDialog::OfferSaveAsDefault);
  ASSERT_NE(dialog->GetMenuBar(), nullptr);
  EXPECT_EQ(dialog->GetMenuBar()->GetMenuCount(), 3u);
  EXPECT_EQ(dialog->GetMenuBar()->FindItem(wxID_UNDO)->GetItemLabel(), "&Undo\tCtrl+Z");
  EXPECT_TRUE(dialog->getSaveDefaultCheckBox()->IsShown());
  EXPECT_NE(dialog->getPreviewView(), nullptr);
  EXPECT_NE(dialog->getConvexTool(), nullptr);
  // The preview works on a private clone.
  EXPECT_NE(dialog->getPreviewElement().get(), static_cast<CGraphicText*>(circle.get()));
}

// Counts the windows made on it, also those destroyed again at once.
class CCountingParent : public wxFrame {
public:
  CCountingParent() : wxFrame(nullptr, wxID_ANY, "parent") {}
  // wx calls this for each window created with this frame as its parent. Removal is not counted,
  // so the number never goes down.
  void AddChild(wxWindowBase* child) override {
    ++added;
    wxFrame::AddChild(child);
  }
  int added = 0;
};

TEST(RichTextDialogElement, AnElementWithoutTextIsRefusedBeforeAnyWindow) {
  auto rectangle = veko::makeP<CGraphicRectangle>(CRectD(0, 0, 10, 10), wxPen(*wxBLACK), wxBrush(*wxWHITE));
  auto* parent = new CCountingParent;
  const size_t before = wxTopLevelWindows.size();
  // A rectangle is no text, so the constructor has to throw before it creates anything. A child
  // window would raise the parent's counter and a new top-level window the length of the global
  // list.
  EXPECT_THROW(CEditTextDialog(nullptr, parent, wxDEFAULT_FRAME_STYLE, true, true, rectangle.get(), 0),
               veko::CCastError);
  EXPECT_EQ(parent->added, 0);
  EXPECT_EQ(wxTopLevelWindows.size(), before);
  parent->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(RichTextDialogElement, TheEditorRecordsOneChangeTextStep) {
  struct SCase {
    bool circle;
    bool changeType;
    bool ok;
    // The operations expected inside the one recorded step: 2 for a changed text, 3 if the circle
    // type changes as well, and 0 for Cancel, which gives no operation at all.
    int steps;
  };
  const std::vector<SCase> cases = {{false, false, true, 2}, {true, true, true, 3}, {true, false, true, 2},
                                    {false, false, false, 0}};
  for (const auto& c : cases) {
    veko::P<CGraphicText> text = c.circle ? veko::P<CGraphicText>(veko::makeP<CGraphicTextCircle>())
                                          : veko::makeP<CGraphicText>();
    text->setText("Old", false);
    text->setSize(CPointD(60, 30));
    veko::P<COperationStackElement> operation;
    bool shot = false;
    // The dialog exists only inside editText; it is the frame that runs modally.
    auto findDialog = [] {
      // A destroyed dialog can stay in the list until idle time, so the one that runs is told
      // apart by its modal state.
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<CEditTextDialog*>(window); found && found->isModal()) return found;
      // Gives both return statements the same type, which the lambda needs to deduce its own.
      return static_cast<CEditTextDialog*>(nullptr);
    };
    wxTimer watch;
    // One stage per tick: 0 replaces the text and, if asked, the circle type; 1 takes the picture
    // and presses a button; after that the ticks only watch the deadline.
    int stage = 0;
    const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      CEditTextDialog* dialog = findDialog();
      if (!dialog || !dialog->IsShownOnScreen()) return;
      // Comes before the stages, so a dialog that the click did not close is cancelled even when
      // the stages are through.
      if (wxGetLocalTimeMillis() >= deadline) {
        dialog->closeModal(wxID_CANCEL);
      } else if (stage == 0) {
        auto* control = dialog->getRichTextCtrl();
        control->SelectAll();
        control->DeleteSelection();
        control->WriteText("New text");
        if (c.changeType) {
          wxCommandEvent concave(wxEVT_MENU, CEditTextDialog::ConcaveId);
          dialog->ProcessEvent(concave);
        }
        ++stage;
      } else if (stage == 1) {
        if (!shot) shot = wxtest::saveScreenshot(dialog, c.circle ? "rich-text-circle" : "rich-text-editor");
        dialogtest::click(dialog->FindWindow(c.ok ? wxID_OK : wxID_CANCEL));
        ++stage;
      }
    });
    watch.Start(20);
    // Returns only when the dialog has closed; until then the timer does the work.
    operation = CEditTextDialog::editText(text.get(), nullptr, nullptr, 0, 0);
    watch.Stop();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(shot);
    if (!c.ok) {
      // Cancel leaves no operation behind, so there is nothing to execute or undo.
      EXPECT_EQ(operation.get(), nullptr);
      EXPECT_EQ(text->getRichTextBuffer()->GetText(), "Old");
      continue;
    }
    ASSERT_NE(operation.get(), nullptr);
    EXPECT_EQ(operation->getDescription(), "Change Text");
    EXPECT_EQ(operation->getOperationCount(), c.steps);
    // OK alone does not touch the element. The new text arrives with execute and goes again with
    // undo, so a caller can put the operation on its stack.
    EXPECT_EQ(text->getRichTextBuffer()->GetText(), "Old");
    ASSERT_TRUE(operation->execute());
    EXPECT_EQ(text->getRichTextBuffer()->GetText(), "New text");
    if (c.circle) {
      // The type becomes 1 only if the concave command was sent; otherwise it keeps the 0 of a new
      // circle.
      EXPECT_EQ(static_cast<CGraphicTextCircle*>(text.get())->getCircleType(), c.changeType ? 1 : 0);
    }
    operation->undo();
    EXPECT_EQ(text->getRichTextBuffer()->GetText(), "Old");
  }
}

// A factory that keeps a default style of its own, as a host's may.
class CDefaultKeeper : public CSkinManager {
public:
  // With true the dialog shows its check box for saving the style as the default.
  bool hasOwnStyle() override { return true; }
  // Counts the calls besides keeping the style, so the test can tell that one OK saves exactly
  // once.
  void setOwnStyle(const wxRichTextAttr& style) override {
    saved = style;
    ++calls;
  }
  wxRichTextAttr saved;
  int calls = 0;
};

// An editor as a host's theme editor runs it: dialog mode 1, its own factory.
class CThemeEditorProbe : public CEditor {
public:
  using CEditor::CEditor;
  // Exchanges the factory in the member inherited from the editor, before the dialog asks for it.
  void useFactory(CSkinManager* factory) { skinManager = factory; }
  int32_t getDialogMode() override { return 1; }
};

TEST(RichTextDialogElement, TheEditorRunsItOverItsWindowWithItsModeAndFactory) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxSize(400, 300));
  auto* editor = new CThemeEditorProbe(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300), nullptr, 0);
  auto keeper = veko::makeP<CDefaultKeeper>();
  // Has to come before editElement, since the dialog's offer to save a default depends on this
  // factory.
  editor->useFactory(keeper.get());
  veko::P<CGraphicDocument> page = CGraphicDocument::create();
  page->setContentBox(CRectD(0, 0, 100, 80));
  veko::P<CGraphicText> text = veko::makeP<CGraphicTextCircle>();
  text->setText("Old", true);
  text->setSize(CPointD(60, 30));
  text->setCenter(CPointD(50, 40));
  page->addElement(text.get());
  editor->setDocument(page.get());
  frame->Show();

  bool offered = false;
  wxWindow* owner = nullptr;
  wxTimer watch;
  int stage = 0;
  const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    CEditTextDialog* dialog = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* found = dynamic_cast<CEditTextDialog*>(window); found && found->isModal()) dialog = found;
    if (!dialog || !dialog->IsShownOnScreen()) return;
    if (wxGetLocalTimeMillis() >= deadline) {
      dialog->closeModal(wxID_CANCEL);
    } else if (stage == 0) {
      // Parent and check box are read here because the dialog exists only while editElement runs.
      owner = dialog->GetParent();
      offered = dialog->getSaveDefaultCheckBox()->IsShown();
      // Ticking the box makes OK hand the style to the factory, which is the one call counted
      // below.
      dialog->getSaveDefaultCheckBox()->SetValue(true);
      auto* control = dialog->getRichTextCtrl();
      control->SelectAll();
      control->DeleteSelection();
      control->WriteText("New text");
      ++stage;
    } else if (stage == 1) {
      dialogtest::click(dialog->FindWindow(wxID_OK));
      ++stage;
    }
  });
  watch.Start(20);
  // Blocks until the second stage has pressed OK, or the deadline has cancelled the dialog.
  veko::P<COperation> operation = editor->editElement(text.get());
  watch.Stop();
  wxTheApp->ProcessIdle();

  EXPECT_EQ(owner, frame) << "the editor's top-level window owns the dialog";
  EXPECT_TRUE(offered) << "the factory can keep a default";
  EXPECT_EQ(keeper->calls, 1);
  // The opening style became the basic one before the dialog ran.
  EXPECT_EQ(text->getRichTextBuffer()->GetBasicStyle().GetFontWeight(), wxFONTWEIGHT_BOLD);
  ASSERT_NE(operation.get(), nullptr);
  ASSERT_TRUE(operation->execute());
  // Mode 1 keeps the plain text in one style, the one it starts with.
  EXPECT_EQ(text->getRichTextBuffer()->GetText(), "New text");
  // "New text" has eight characters, so position 7 is the last and 0 the first. Equal weight at
  // both ends fits a text kept in one style.
  wxRichTextAttr last;
  ASSERT_TRUE(text->getRichTextBuffer()->GetStyle(7, last));
  wxRichTextAttr first;
  ASSERT_TRUE(text->getRichTextBuffer()->GetStyle(0, first));
  EXPECT_EQ(last.GetFontWeight(), first.GetFontWeight());
  // Takes the editor, its child, along; the idle call then carries out the put-off deletion.
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

} // namespace
