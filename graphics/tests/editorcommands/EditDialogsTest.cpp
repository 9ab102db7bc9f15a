#include <gtest/gtest.h>
#include <wx/app.h>

#include "dialogtools/DialogTestTools.h"
#include "editor/EditorSupport.h"
#include "support/WxUserInput.h"
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include "graphics/animation/CGraphicAnimationImage.h"
#include "graphics/components/acquire/CAcquireImageDialog.h"
#include "graphics/components/app/CApp.h"
#include "graphics/components/geometry/CMoveResizeDialog.h"
#include "graphics/components/shape/CEditShapeDialog.h"
#include "graphics/components/table/CEditTableDialog.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/skin/CSkinManager.h"
#include "veko/base/CObject.h"

namespace {

using namespace editortest;

// Asks for a modal dialog and not just an existing one, because a closed top-level window can stay
// in wxTopLevelWindows until its delayed deletion. A second script in the same test could
// otherwise pick up the dialog of the first.
CEditShapeDialog* findShapeDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CEditShapeDialog*>(window); dialog && dialog->IsModal()) return dialog;
  return nullptr;
}

// Ends the next shape dialog as asked, or notes that none was open.
struct ScriptedShapeDialog {
  // Must be constructed before the command is run: the callback waits in the event queue and is
  // reached from inside the dialog's modal loop. It writes to this object, so the object has to
  // live until the callback has run.
  explicit ScriptedShapeDialog(bool confirm) {
    wxTheApp->CallAfter([this, confirm] {
      CEditShapeDialog* dialog = findShapeDialog();
      opened = dialog != nullptr;
      if (!dialog) return;
      // The colour is changed in the cancelled case too; without a pending change, a cancel that
      // wrongly applied its values would go unnoticed.
      dialog->getFillColourCombo(0)->setColour(wxColour(0, 255, 0));
      dialogtest::click(dialog->FindWindow(confirm ? wxID_OK : wxID_CANCEL));
    });
  }
  bool opened = false;
};

// Holds one selected shape with a red fill and a blue outline on a 200 x 100 page. Its rectangle
// starts at (30, 20) and measures 40 x 30, so its centre is (50, 35), the point the move test
// starts from.
class EditDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    document = documentWithBox({0, 0, 200, 100});
    shape = veko::makeP<CGraphicShape>(CRectD(30, 20, 40, 30), wxPen(wxColour(0, 0, 255), 1),
                                       wxBrush(wxColour(255, 0, 0)));
    // Adds the two flags to those the shape already has, so its other defaults stay in force.
    shape->setFlags(shape->getFlags() | GraphicFlagSelectable | GraphicFlagEditable);
    document->addElement(shape.get());
    host.editor->setDocument(document.get());
    host.editor->setSelection({shape}, true);
  }
  wxColour fill() const { return shape->getBrush().GetColour(); }

  EditorHost host;
  veko::P<CGraphicDocument> document;
  veko::P<CGraphicShape> shape;
};

// The cancelled round comes first, while the history is still empty, so canUndo() shows directly
// that cancelling recorded nothing. The confirmed round then has to bring the count to exactly 1,
// and a single undo has to lead back to red and to an empty history.
TEST_F(EditDialogs, EditOnAShapeRunsItsDialogAndOKGivesOneUndoStep) {
  ScriptedShapeDialog cancel(false);
  host.editor->runCommand(CmdEdit);
  EXPECT_TRUE(cancel.opened);
  EXPECT_EQ(fill(), wxColour(255, 0, 0)) << "cancel changes nothing";
  EXPECT_FALSE(host.editor->getHistory()->canUndo());

  ScriptedShapeDialog ok(true);
  host.editor->runCommand(CmdEdit);
  EXPECT_TRUE(ok.opened);
  EXPECT_EQ(fill(), wxColour(0, 255, 0));
  EXPECT_EQ(host.editor->getHistory()->getCount(), 1);
  host.editor->undo();
  EXPECT_EQ(fill(), wxColour(255, 0, 0));
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
}

TEST_F(EditDialogs, AHostThatTakesOverTheEditGetsNoDialog) {
  // The log's listener takes every edit and hands back no step.
  EventLog listener(host.editor);
  host.editor->setEditorListener(&listener);
  ScriptedShapeDialog probe(true);
  host.editor->runCommand(CmdEdit);
  // No dialog opens here, so no modal loop has run the probe's callback. Flushing the queue runs
  // it now, while the probe still exists; without this, opened would be false merely because
  // nobody had looked.
  dialogtest::flushEvents();
  EXPECT_FALSE(probe.opened);
  EXPECT_EQ(listener.entries, (std::vector<std::string>{"onEditElement"}));
  EXPECT_EQ(fill(), wxColour(255, 0, 0));
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
  // The listener is a local object and the editor belongs to the fixture, which outlives it, so
  // the editor must let go of it before the test body ends.
  host.editor->setEditorListener(nullptr);
}

// Searches depth first: a child's whole subtree is looked through before its next sibling, so
// fields nested in panels are found in child order. Returns null when there is none. The move test
// relies on the field for the left edge being the first one found.
wxTextCtrl* firstTextField(wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* field = dynamic_cast<wxTextCtrl*>(child)) return field;
    if (wxTextCtrl* inner = firstTextField(child)) return inner;
  }
  return nullptr;
}

// Both rounds type 0 as the left edge. With a width of 40, the centre moves from x = 50 to 0 + 40
// / 2 = 20 when confirmed and stays at 50 when cancelled; y remains 35 in both, since no other
// field is touched.
TEST_F(EditDialogs, MoveResizeRunsItsDialogAndItsResultIsOneUndoStep) {
  for (bool confirm : {false, true}) {
    bool opened = false;
    // Taking opened by reference is sound because the callback runs in the modal loop inside
    // runCommand(), before this round's variable goes out of scope.
    wxTheApp->CallAfter([&opened, confirm] {
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CMoveResizeDialog*>(window); dialog && dialog->IsModal()) {
          opened = true;
          wxTextCtrl* left = firstTextField(dialog);
          ASSERT_NE(left, nullptr);
          // ChangeValue() sets the text without sending a text event, unlike SetValue().
          left->ChangeValue("0");
          dialogtest::click(dialog->FindWindow(confirm ? wxID_OK : wxID_CANCEL));
        }
    });
    host.editor->runCommand(CmdMoveResize);
    EXPECT_TRUE(opened);
    EXPECT_EQ(host.editor->getHistory()->getCount(), confirm ? 1 : 0);
    EXPECT_DOUBLE_EQ(shape->getCenter().x, confirm ? 20 : 50) << "left moved to 0 only on OK";
    EXPECT_DOUBLE_EQ(shape->getCenter().y, 35);
  }
  // The loop ends with the confirmed round, so the one step undone here is its move.
  host.editor->undo();
  EXPECT_DOUBLE_EQ(shape->getCenter().x, 50);
}

// The content index box as a person answers it: the text typed in, then its
// button clicked through XTest. Noted: whether it showed.
struct AnsweredIndexBox {
  AnsweredIndexBox(const wxString& typed, int button) {
    // The timer ticks inside the box's modal loop and looks again every 20 ms until the box is
    // modal and on screen. A single queued callback could come before the window is visible, and a
    // click through XTest needs a real window to hit.
    watch.Bind(wxEVT_TIMER, [this, typed, button](wxTimerEvent&) {
      wxTextEntryDialog* box = nullptr;
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* shown = dynamic_cast<wxTextEntryDialog*>(window); shown && shown->IsModal()) box = shown;
      if (!box || !box->IsShownOnScreen() || answered) return;
      // Marked and stopped before the click, because clicking lets events run and a further tick
      // would otherwise answer the same box twice.
      answered = true;
      watch.Stop();
      caption = box->GetTitle();
      box->SetValue(typed);
      // The click counts as done once the box has left its modal state. Until a box is found,
      // clicked keeps its initial failure, so a box that never showed fails the test with that
      // message.
      clicked = wxtest::clickUntil(box->FindWindow(button), [box] { return !box->IsModal(); });
      // A box no click ended ends all the same.
      if (box->IsModal()) box->EndModal(wxID_CANCEL);
    });
    watch.Start(20);
  }
  wxTimer watch;
  bool answered = false;
  ::testing::AssertionResult clicked = ::testing::AssertionFailure() << "no box showed";
  wxString caption;
};

// The rounds build on one another, starting from index 4: "9" with Cancel leaves 4, "7" with OK
// gives 7, and an empty text with OK keeps the 7 of the round before. Reordering the cases would
// change the expected indexes.
TEST_F(EditDialogs, TheContentIndexBoxTellsItsListenersAlsoWhenCancelled) {
  shape->setContentIndex(4);
  struct SCase {
    const char* typed;
    int button;
    int index;
  } const cases[] = {{"9", wxID_CANCEL, 4}, {"7", wxID_OK, 7}, {"", wxID_OK, 7}};
  // The log is created for the editor but not set as its editor listener, so it does not take part
  // in edits here and just notes the change events.
  EventLog log(host.editor);
  for (const SCase& one : cases) {
    log.entries.clear();
    AnsweredIndexBox box(one.typed, one.button);
    host.editor->runCommand(CmdEditContentIndex);
    EXPECT_TRUE(box.clicked) << one.typed;
    EXPECT_EQ(box.caption, "Insert Content Id");
    EXPECT_EQ(shape->getContentIndex(), one.index) << one.typed;
    // Compares the whole list, so a second notification would fail as well as a missing one; that
    // is why the log is cleared at the start of each round.
    EXPECT_EQ(log.entries, std::vector<std::string>{"properties"}) << one.typed << " " << one.button;
  }
  EXPECT_FALSE(host.editor->getHistory()->canUndo()) << "the index is no undoable step";
}

// Answers the file question with the paths the test gives (none: cancelled).
class ChosenFiles : public veko::CObject, public IDialogProvider {
public:
  // Records each question before answering, so tests can check afterwards how often and with which
  // start folder and filter the editor asked. An empty answer counts as a cancelled question, and
  // that is the state until a test sets one. The expectations in here apply to every question
  // asked.
  wxArrayString selectFiles(wxWindow*, const wxString& caption, const wxString& wildcard, const wxString& start,
                            bool multiple, int, const wxString& section) override {
    captions.push_back(caption);
    wildcards.push_back(wildcard);
    starts.push_back(start);
    EXPECT_FALSE(multiple);
    EXPECT_EQ(section, "graphics");
    return answer;
  }
  wxArrayString answer;
  std::vector<wxString> captions, wildcards, starts;
};

// Logs like EventLog but leaves every edit to the editor.
struct LeavesEdits : EventLog {
  using EventLog::EventLog;
  // Leaves both reference parameters as they came in, so the edit is neither taken over nor given
  // a step, and the editor goes on with its own file question.
  void onEditElement(CGraphicElement*, veko::P<COperation>&, bool&) override {}
};

class Messages : public veko::CObject, public IMessageBoxHook {
public:
  // Answers at once with wxOK, so an error report does not block the test, and keeps caption and
  // text joined as "caption: message" for comparison.
  int showMessageBox(wxWindow*, const wxString& message, const wxString& caption, long) override {
    shown.push_back(caption + ": " + message);
    return wxOK;
  }
  std::vector<wxString> shown;
};

// Gives each test a folder of its own and replaces the file question and the message box. The
// provider and the hook are set on application-wide objects, so they must be taken off again or
// they would reach into later tests.
class EditFromFiles : public ::testing::Test {
protected:
  void SetUp() override {
    folder = wxFileName::CreateTempFileName("editorfiles");
    // CreateTempFileName() also creates an empty file under the name it returns; the file has to
    // go before a folder can take that name.
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder);
    files = veko::makeP<ChosenFiles>();
    messages = veko::makeP<Messages>();
    CApp::getInstance()->setDialogProvider(files.get());
    CSkinManager::getInstance()->setMessageBoxHook(messages.get());
    document = documentWithBox({0, 0, 400, 400});
    host.editor->setDocument(document.get());
  }
  void TearDown() override {
    host.editor->setEditorListener(nullptr);
    CApp::getInstance()->setDialogProvider(nullptr);
    CSkinManager::getInstance()->setMessageBoxHook(nullptr);
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
  }
  // Writes a plain one-coloured PNG into the test's folder and returns its full path. A failed
  // save is reported here, where its cause is clear, and not just later as a picture that does not
  // load.
  wxString picture(const char* name, int width, int height) {
    const wxString path = folder + "/" + name;
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 10, 200, 30);
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    return path;
  }
  // The element starts without a bitmap, which the tests use to see whether a picture was loaded
  // or taken away again by undo. It is added at the end of the document, so the order of calls
  // decides the element indexes.
  veko::P<CGraphicImage> image(const CRectD& rect) {
    auto element = veko::makeP<CGraphicImage>();
    element->setSize(CPointD(rect.width, rect.height));
    element->setTopLeft(rect.x, rect.y);
    element->setFlags(element->getFlags() | GraphicFlagSelectable | GraphicFlagEditable);
    document->addElement(element.get());
    return element;
  }

  EditorHost host;
  wxString folder;
  veko::P<ChosenFiles> files;
  veko::P<Messages> messages;
  veko::P<CGraphicDocument> document;
};

TEST_F(EditFromFiles, ALargePictureIsStoredScaledAndTheImageTakesItsProportionsInOneStep) {
  struct Case {
    int width, height;
    wxSize stored;
    CPointD size;
  };
  // 6000 x 1500 is halved to 3000 x 750, while 3000 x 3000 is stored as it is. The element starts
  // at 200 x 200: the 4:1 picture keeps the width and gets a height of 200 / 4 = 50, the square
  // one leaves the size unchanged.
  const Case cases[] = {{6000, 1500, {3000, 750}, {200, 50}}, {3000, 3000, {3000, 3000}, {200, 200}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.width);
    veko::P<CGraphicImage> element = image({10, 10, 200, 200});
    host.editor->setSelection({element}, true);
    LeavesEdits log(host.editor);
    host.editor->setEditorListener(&log);
    // The temporary path lives until the end of this full statement, and wxArrayString copies the
    // string, so the address is needed no longer than it is valid.
    files->answer = wxArrayString(1, &(const wxString&)picture("wide.png", k.width, k.height));
    host.editor->runCommand(CmdEdit);
    ASSERT_NE(element->getBitmap(), nullptr);
    EXPECT_EQ(element->getBitmap()->GetSize(), k.stored);
    EXPECT_NEAR(element->getSize().x, k.size.x, 1e-6);
    EXPECT_NEAR(element->getSize().y, k.size.y, 1e-6);
    EXPECT_EQ(element->getName(), "wide.png");
    EXPECT_TRUE(element->isModified());
    EXPECT_EQ(host.editor->getLastFolder(0).GetFullPath(), wxFileName::DirName(folder).GetFullPath());
    EXPECT_TRUE(std::find(log.entries.begin(), log.entries.end(), "onFolderUsed") != log.entries.end());
    EXPECT_EQ(host.editor->peekUndoOperation()->getDescription(), "Change Image");
    host.editor->undo();
    EXPECT_EQ(element->getBitmap(), nullptr) << "an image that had no picture has none again";
    EXPECT_NEAR(element->getSize().y, 200, 1e-6);
    // The log ends with this round, so waiting for TearDown() to detach it would leave the editor
    // with a pointer to a dead object in the next round.
    host.editor->setEditorListener(nullptr);
  }
  EXPECT_TRUE(files->wildcards.front().StartsWith("All valid formats (*.png,*.jpg,*.bmp,*.gif,*.tif)|"));
  EXPECT_TRUE(messages->shown.empty());
}

// Notes the folders the editor reports as used.
struct FolderLog : EventLog {
  using EventLog::EventLog;
  // Replaces the base class's handling, so the folders end up in used with their kind: 1 for the
  // background, as the background test expects.
  void onFolderUsed(int isBackground, const wxString& folder) override {
    used.emplace_back(isBackground, folder);
  }
  std::vector<std::pair<int, wxString>> used;
};

// The document starts with front at index 0 and the tagged old background at index 1. The command
// has to remove old and put the new picture at index 0, so the count stays 2 and front moves to 1.
// Undo must restore both the elements and their original order.
TEST_F(EditFromFiles, LoadBackgroundPutsTheChosenPictureBehindEverythingInPlaceOfTheOldOneInOneStep) {
  veko::P<CGraphicImage> front = image({10, 10, 50, 50});
  veko::P<CGraphicImage> old = image({0, 0, 400, 400});
  old->addTag("background");
  const wxString imageStart = wxFileName::DirName(wxFileName::GetTempDir()).GetFullPath();
  host.editor->setLastFolder(0, wxFileName::DirName(imageStart));
  // Images (0) and backgrounds (1) get different folders, so that a mix-up of the two shows. The
  // folder "earlier" is never created; it matters only as a path.
  host.editor->setLastFolder(1, wxFileName::DirName(folder + "/earlier"));
  FolderLog log(host.editor);
  host.editor->setEditorListener(&log);
  files->answer = wxArrayString(1, &(const wxString&)picture("back.png", 100, 50));
  host.editor->runCommand(CmdLoadBackground);

  ASSERT_EQ(files->captions.size(), 1u);
  EXPECT_EQ(files->captions[0], "Open Background Image");
  EXPECT_EQ(files->wildcards[0],
            "All valid formats (*.png,*.jpg,*.bmp,*.gif,*.tif)|*.png;*.jpg;*.bmp;*.gif;*.tif|All files (*.*)|*.*");
  EXPECT_EQ(files->starts[0], wxFileName::DirName(folder + "/earlier").GetFullPath()) << "the background folder";
  ASSERT_EQ(document->getElementCount(), 2);
  auto* background = dynamic_cast<CGraphicImage*>(document->getElement(0).get());
  ASSERT_NE(background, nullptr);
  EXPECT_NE(background, old.get());
  EXPECT_TRUE(background->isTagSet("background"));
  EXPECT_EQ(background->getName(), "<Background>");
  // 100 x 50 covers the 400 x 400 box at eight times its size.
  EXPECT_NEAR(background->getSize().x, 800, 1e-6);
  // The scale is the larger of 400 / 100 = 4 and 400 / 50 = 8. Centred on (200, 200), the picture
  // reaches from x = -200 to 600 and fills the height exactly.
  EXPECT_NEAR(background->getSize().y, 400, 1e-6);
  EXPECT_NEAR(background->getCenter().x, 200, 1e-6);
  EXPECT_NEAR(background->getCenter().y, 200, 1e-6);
  ASSERT_NE(background->getBitmap(), nullptr);
  EXPECT_EQ(background->getBitmap()->GetSize(), wxSize(100, 50));
  EXPECT_EQ(document->getElement(1).get(), front.get());
  EXPECT_EQ(host.editor->getLastFolder(1).GetFullPath(), wxFileName::DirName(folder).GetFullPath());
  EXPECT_EQ(host.editor->getLastFolder(0).GetFullPath(), imageStart) << "the image folder stays";
  ASSERT_EQ(log.used.size(), 1u);
  EXPECT_EQ(log.used[0].first, 1);
  EXPECT_EQ(wxFileName::DirName(log.used[0].second).GetFullPath(), wxFileName::DirName(folder).GetFullPath());
  EXPECT_EQ(host.editor->peekUndoOperation()->getDescription(), "Change Background");

  host.editor->undo();
  ASSERT_EQ(document->getElementCount(), 2);
  EXPECT_EQ(document->getElement(0).get(), front.get());
  EXPECT_EQ(document->getElement(1).get(), old.get());
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
  EXPECT_TRUE(messages->shown.empty());
  host.editor->setEditorListener(nullptr);
}

// Goes through two ways of getting no picture: no answer at all, which must stay silent, and a
// file with a picture's name but plain text in it, which must be reported once.
TEST_F(EditFromFiles, LoadBackgroundWithACancelledOrUnreadableFileChangesNothing) {
  veko::P<CGraphicImage> old = image({0, 0, 400, 400});
  old->addTag("background");
  const wxString start = wxFileName::DirName(folder + "/earlier").GetFullPath();
  host.editor->setLastFolder(1, wxFileName::DirName(start));
  FolderLog log(host.editor);
  host.editor->setEditorListener(&log);
  host.editor->runCommand(CmdLoadBackground);
  EXPECT_EQ(files->captions.size(), 1u);
  EXPECT_TRUE(messages->shown.empty()) << "a cancelled question is no problem";

  const wxString broken = folder + "/broken.png";
  wxFFile(broken, "w").Write("no picture");
  files->answer = wxArrayString(1, &broken);
  host.editor->runCommand(CmdLoadBackground);
  EXPECT_EQ(messages->shown, (std::vector<wxString>{"Error: The image could not be loaded."}));
  // Both questions start in the same folder: neither the cancelled nor the failed attempt may move
  // the remembered one, although the broken file lies elsewhere.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(files->starts[i], start);
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
  ASSERT_EQ(document->getElementCount(), 1);
  EXPECT_EQ(document->getElement(0).get(), old.get());
  EXPECT_EQ(host.editor->getLastFolder(1).GetFullPath(), start);
  EXPECT_TRUE(log.used.empty());
  host.editor->setEditorListener(nullptr);
}

// The same two failures as for the background, here for the edit of a selected image. The message
// list is compared as a whole after the second attempt, so the cancelled one cannot have added an
// entry.
TEST_F(EditFromFiles, ACancelledOrUnreadableFileChangesNothing) {
  veko::P<CGraphicImage> element = image({10, 10, 200, 200});
  host.editor->setSelection({element}, true);
  host.editor->runCommand(CmdEdit);
  EXPECT_EQ(files->captions.size(), 1u);
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
  EXPECT_TRUE(messages->shown.empty()) << "a cancelled question is no problem";

  const wxString broken = folder + "/broken.png";
  wxFFile(broken, "w").Write("no picture");
  files->answer = wxArrayString(1, &broken);
  host.editor->runCommand(CmdEdit);
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
  EXPECT_EQ(element->getBitmap(), nullptr);
  EXPECT_EQ(messages->shown, (std::vector<wxString>{"Error: The image could not be loaded."}));
}

// An animation image asks for archives or GIFs instead of single pictures, as its filter shows.
// The file has the right extension but no archive in it, so the failure comes from loading and not
// from the choice.
TEST_F(EditFromFiles, AnAnimationArchiveThatDoesNotLoadIsReportedAndChangesNothing) {
  auto element = animation::CGraphicAnimationImage::create();
  element->setSize(CPointD(100, 100));
  element->setFlags(element->getFlags() | GraphicFlagSelectable | GraphicFlagEditable);
  document->addElement(element.get());
  host.editor->setSelection({element}, true);
  const wxString broken = folder + "/frames.zip";
  wxFFile(broken, "w").Write("not an archive");
  files->answer = wxArrayString(1, &broken);
  host.editor->runCommand(CmdEdit);
  EXPECT_FALSE(host.editor->getHistory()->canUndo());
  EXPECT_TRUE(element->isEmpty());
  EXPECT_EQ(messages->shown, (std::vector<wxString>{"Error: The image could not be loaded."}));
  EXPECT_TRUE(files->wildcards.front().StartsWith("All valid formats *.zip;*.gif|*.zip;*.gif|"));
}

// Finds a shown top-level window of the given class; the cast decides, so a dialog of a derived
// class matches too.
template <class Dialog>
Dialog* openDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsShown()) return dialog;
  return nullptr;
}

// The table starts with a single row, and both rounds add one in the dialog. The dialog's addition
// must reach the table only through OK, which makes the row count 2 and the history count 1.
TEST_F(EditFromFiles, EditOnATableRunsItsDialogAndOKGivesOneUndoStep) {
  auto table = veko::makeP<CGraphicTable>();
  table->setDimensions(2, 1);
  table->setSize(CPointD(100, 30));
  table->setFlags(table->getFlags() | GraphicFlagSelectable | GraphicFlagEditable);
  document->addElement(table.get());
  host.editor->setSelection({table}, true);
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    bool opened = false;
    wxTheApp->CallAfter([&opened, confirm] {
      CEditTableDialog* dialog = openDialog<CEditTableDialog>();
      opened = dialog != nullptr;
      if (!dialog) return;
      // Sends the button's command event straight to the dialog, which handles it by its id before
      // the next statement runs, so the row is there when the dialog is ended.
      wxCommandEvent add(wxEVT_BUTTON, CEditTableDialog::IdAddRow);
      add.SetEventObject(dialog);
      dialog->ProcessWindowEvent(add);
      dialogtest::click(dialog->FindWindow(confirm ? int(CEditTableDialog::IdOk) : int(CEditTableDialog::IdCancel)));
    });
    host.editor->runCommand(CmdEdit);
    EXPECT_TRUE(opened);
    EXPECT_EQ(table->getRowCount(), confirm ? 2 : 1) << "only OK changes the table";
    EXPECT_EQ(host.editor->getHistory()->getCount(), confirm ? 1 : 0);
  }
  EXPECT_EQ(host.editor->peekUndoOperation()->getDescription(), "Change Table");
  EXPECT_TRUE(table->isModified());
  host.editor->undo();
  EXPECT_EQ(table->getRowCount(), 1);
}

// Each round hands the dialog a 120 x 60 bitmap directly. The cancelled round must leave document
// and history untouched; each confirmed one adds a single selected image whose tags tell an
// inserted picture from a background.
TEST_F(EditFromFiles, AnAcquiredPictureBecomesASelectedImageOrTheBackgroundInOneStep) {
  const wxBitmap taken(wxImage(120, 60));
  struct Case {
    int command;
    bool confirm;
    std::vector<wxString> tags;
  };
  const Case cases[] = {{CmdAcquireImage, false, {}},
                        {CmdAcquireImage, true, {"acquired"}},
                        {CmdAcquireBackground, true, {"background", "acquired-background", "acquired"}}};
  for (const Case& k : cases) {
    // The first two cases share their command, so adding the flag gives them different trace
    // numbers.
    SCOPED_TRACE(k.command + k.confirm);
    const int before = document->getElementCount();
    bool opened = false;
    wxTheApp->CallAfter([&opened, &taken, k] {
      CAcquireImageDialog* dialog = openDialog<CAcquireImageDialog>();
      opened = dialog != nullptr;
      if (!dialog) return;
      dialog->setImage(taken, false);
      if (k.confirm) dialogtest::click(dialog->getReadyButton());
      else dialog->EndModal(wxID_CANCEL);
    });
    host.editor->setQuickInsert(false);
    host.editor->runCommand(k.command);
    EXPECT_TRUE(opened);
    if (!k.confirm) {
      EXPECT_EQ(document->getElementCount(), before);
      EXPECT_FALSE(host.editor->getHistory()->canUndo());
      continue;
    }
    ASSERT_EQ(host.editor->getSelectionCount(), 1);
    veko::P<CGraphicElement> element = host.editor->getSelectedElement(0);
    auto* picture = dynamic_cast<CGraphicImage*>(element.get());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getBitmap(), nullptr);
    EXPECT_EQ(picture->getBitmap()->GetSize(), wxSize(120, 60)) << "a given picture opens no file question";
    // Both lists are sorted before comparing, so the order in which the tags were set does not
    // matter.
    std::vector<wxString> tags = element->getTags(), expected = k.tags;
    std::sort(tags.begin(), tags.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(document->getElementCount(), before + 1);
    host.editor->undo();
    EXPECT_EQ(document->getElementCount(), before) << "one step";
    // Puts the picture back, so the background round starts with before = 1 and has to add a
    // second element beside it.
    host.editor->redo();
  }
  EXPECT_TRUE(files->captions.empty());
}

} // namespace
