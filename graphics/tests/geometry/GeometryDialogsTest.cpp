/*
 * Drives the two geometry dialogs as a user would and checks the records and undoable operations
 * that come out. Most tests build a dialog on a hidden frame, run it modally while scripted steps
 * type into its four rows and press a button, then compare the record that was passed by
 * reference. The editSelection tests can't do this, since the dialog is created inside the call,
 * so they queue their input beforehand and look the dialog up among the open windows. Texts and
 * units depend on the locale, which is set before a dialog is built.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "dialogtools/DialogTestTools.h"
#include "graphics/components/app/CApp.h"
#include "graphics/components/geometry/CMoveResizeDialog.h"
#include "graphics/components/geometry/CScaleMarginsDialog.h"
#include "graphics/components/seams/ScreenDpi.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "support/WxTestSupport.h"

namespace {

using namespace graphics;
using namespace graphics::components;

// The initializer runs before main, so the environment is registered in time for the test run.
// GoogleTest owns and deletes the object.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Opens the rows to the tests.
template <class Dialog>
class CProbe : public Dialog {
public:
  using Dialog::Dialog;
  // The base class depends on the template parameter, so its members are found only through
  // "this->".
  wxTextCtrl* field(int row) { return this->m_pRowField[row]; }
  wxStaticText* unit(int row) { return this->m_pRowUnit[row]; }
  wxStaticText* title(int row) { return this->m_pRowTitle[row]; }
  wxStaticText* header() { return this->m_pHeaderLabel; }
  wxButton* help() { return this->m_pHelpButton; }
  wxButton* ok() { return this->m_pOKButton; }
  wxButton* abort() { return this->m_pAbortButton; }
};
using MoveResizeProbe = CProbe<CMoveResizeDialog>;
using ScaleMarginsProbe = CProbe<CScaleMarginsDialog>;

class CHelpRecorder : public veko::CObject, public IHelpProvider {
public:
  void showHelp(const wxString& topic) override { topics.push_back(topic); }
  std::vector<wxString> topics;
};

// The user's locale for numbers (runtime) and for the measurement system
// (environment), for one scope.
struct ScopedUserLocale {
  // Members are set up in the order of their declaration and undone in reverse: the environment
  // changes first and is restored last.
  explicit ScopedUserLocale(const char* name) : all("LC_ALL", name), runtime(name) {}
  wxtest::ScopedEnv all;
  wxtest::ScopedLocale runtime;
};

// Owns the parent frame of the dialogs. Each test destroys the dialogs it creates itself.
class GeometryDialogs : public ::testing::Test {
protected:
  void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(300, 200)); }
  void TearDown() override {
    // The help provider belongs to the whole application, so it must not stay set for the next
    // test.
    CApp::getInstance()->setHelpProvider(nullptr);
    frame->Destroy();
    // Destroy only marks a top-level window for deletion; wxWidgets deletes it in idle time, which
    // is forced here so that no window is left for the next test.
    wxTheApp->ProcessIdle();
  }
  // Runs the dialog, types the texts into the rows (null leaves a row) and
  // ends it with the button.
  template <class Probe, class Record>
  bool runTyping(Probe* dialog, const std::function<bool(Record&)>& run, Record& record,
                 std::vector<const char*> typed, int button, std::vector<wxString>* shown = nullptr) {
    // The answer of run travels through this variable, because the function given to runModal
    // returns a plain 0.
    bool result = false;
    auto outcome = dialogtest::runModal(
        [&] {
          result = run(record);
          return 0;
        },
        dialog,
        {[&] {
           for (int row = 0; row < 4; ++row) {
             // Read before the row is typed over, so "shown" holds what the dialog itself filled
             // in.
             if (shown) shown->push_back(dialog->field(row)->GetValue());
             // A list shorter than four leaves the remaining rows alone, and an empty list touches
             // none.
             if (row < int(typed.size()) && typed[row]) dialog->field(row)->SetValue(typed[row]);
           }
         },
         [&] { dialogtest::click(button == wxID_OK ? dialog->ok() : dialog->abort()); }});
    // The dialog has to end by the click, not by the time limit of the test tools.
    EXPECT_FALSE(outcome.endedByWatchdog);
    return result;
  }

  wxFrame* frame = nullptr;
};

TEST_F(GeometryDialogs, LengthsFollowTheUsersLocale) {
  struct SCase {
    const char* locale;
    double millimetres;
    const char* shown;
    const char* unit;
    const char* typed;
    double read;
  };
  // German shows centimetres with two decimals and accepts comma or point: "3,5" and "3.5" both
  // give 35 mm. US English shows inches with three decimals, so 25.4 mm is "1.000". Input is
  // limited to 999 of the shown unit: "1200" becomes 999 cm, or 9990 mm, and 999 * 25.4 mm for
  // inches. Text that is no number reads as 0.
  const std::vector<SCase> cases = {
      {"de_DE.utf8", 25, "2,50", "cm", "3,5", 35},
      {"de_DE.utf8", 25, "2,50", "cm", "3.5", 35},
      {"de_DE.utf8", 25, "2,50", "cm", "1200", 9990},
      {"de_DE.utf8", 25, "2,50", "cm", "letters", 0},
      {"en_US.utf8", 25.4, "1.000", "inches", "2", 50.8},
      {"en_US.utf8", 25.4, "1.000", "inches", "1200", 999 * 25.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    ScopedUserLocale locale(c.locale);
    ASSERT_TRUE(locale.runtime.isOk()) << "the locale is not installed";
    auto* dialog = new MoveResizeProbe(frame);
    // The same length in all rows, so one expected text serves for the four fields.
    CRectD rect(c.millimetres, c.millimetres, c.millimetres, c.millimetres);
    std::vector<wxString> shown;
    const bool ok = runTyping<MoveResizeProbe, CRectD>(
        dialog, [&](CRectD& r) { return dialog->run(CMoveResizeDialog::UnitLength, r); }, rect,
        {c.typed, nullptr, nullptr, nullptr}, wxID_OK, &shown);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown, (std::vector<wxString>(4, c.shown)));
    EXPECT_EQ(dialog->unit(0)->GetLabel(), c.unit);
    EXPECT_NEAR(rect.x, c.read, 1e-9);
    EXPECT_EQ(rect.y, c.millimetres) << "an untouched field keeps its value";
    dialog->Destroy();
  }
}

TEST_F(GeometryDialogs, UntouchedFieldsKeepExactValuesAndPositionsMayBeNegative) {
  ScopedUserLocale locale("de_DE.utf8");
  auto* dialog = new MoveResizeProbe(frame);
  // More digits than the fields can show: 12.3456 mm appears as 1,23 cm, and reading that text
  // back would give 12.3. The exact comparisons below thus prove that an untouched row is not read
  // from its text.
  CRectD rect(12.3456, -4.56789, 33.3333, 7.77777);
  const CRectD before = rect;
  ASSERT_TRUE((runTyping<MoveResizeProbe, CRectD>(
      dialog, [&](CRectD& r) { return dialog->run(CMoveResizeDialog::UnitLength, r); }, rect, {}, wxID_OK)));
  EXPECT_EQ(rect.x, before.x);
  EXPECT_EQ(rect.y, before.y);
  EXPECT_EQ(rect.width, before.width);
  EXPECT_EQ(rect.height, before.height);
  dialog->Destroy();

  struct SCase {
    const char* typed[4];
    CRectD read;
  };
  // Positions run from -999 to 999 cm, so "-1200" ends at -9990 mm. Sizes have a lower limit of
  // 0,01 cm, which is 0.1 mm: "0" and "-3" are raised to it, and "0,01" just meets it.
  const std::vector<SCase> cases = {
      {{"-5", "-1200", "0", "-3"}, CRectD(-50, -9990, 0.1, 0.1)},
      {{"0", "99,9", "1200", "0,01"}, CRectD(0, 999, 9990, 0.1)},
  };
  for (const auto& c : cases) {
    auto* edited = new MoveResizeProbe(frame);
    CRectD r = before;
    ASSERT_TRUE((runTyping<MoveResizeProbe, CRectD>(
        edited, [&](CRectD& x) { return edited->run(CMoveResizeDialog::UnitLength, x); }, r,
        {c.typed[0], c.typed[1], c.typed[2], c.typed[3]}, wxID_OK)));
    EXPECT_NEAR(r.x, c.read.x, 1e-9) << c.typed[0];
    EXPECT_NEAR(r.y, c.read.y, 1e-9) << c.typed[1];
    EXPECT_NEAR(r.width, c.read.width, 1e-9) << c.typed[2];
    EXPECT_NEAR(r.height, c.read.height, 1e-9) << c.typed[3];
    edited->Destroy();
  }
}

TEST_F(GeometryDialogs, PixelModeShowsPixelsAndCancelChangesNothing) {
  ScopedUserLocale locale("en_US.utf8");
  auto* dialog = new MoveResizeProbe(frame);
  CRectD rect(12.345, 20, 300, 40);
  std::vector<wxString> shown;
  ASSERT_TRUE((runTyping<MoveResizeProbe, CRectD>(
      dialog, [&](CRectD& r) { return dialog->run(CMoveResizeDialog::UnitPixels, r); }, rect,
      {nullptr, "1200", "250.5", nullptr}, wxID_OK, &shown)));
  // 12.345 is rounded for display only; the untouched row still returns 12.345 below. The limit of
  // 999 now counts pixels, so "1200" becomes 999.
  EXPECT_EQ(shown, (std::vector<wxString>{"12.35", "20.00", "300.00", "40.00"}));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(dialog->unit(row)->GetLabel(), "Pixels");
  EXPECT_EQ(rect.x, 12.345);
  EXPECT_EQ(rect.y, 999);
  EXPECT_EQ(rect.width, 250.5);
  dialog->Destroy();

  // Every row is typed over before Cancel, so any value written back would show in the record.
  auto* cancelled = new MoveResizeProbe(frame);
  CRectD kept(1, 2, 3, 4);
  EXPECT_FALSE((runTyping<MoveResizeProbe, CRectD>(
      cancelled, [&](CRectD& r) { return cancelled->run(CMoveResizeDialog::UnitPixels, r); }, kept,
      {"100", "100", "100", "100"}, wxID_CANCEL)));
  EXPECT_EQ(kept.x, 1);
  EXPECT_EQ(kept.height, 4);
  cancelled->Destroy();

  // Another unit mode fills nothing and reads nothing back.
  auto* other = new MoveResizeProbe(frame);
  CRectD untouched(5, 6, 7, 8);
  // The run still reports OK, although the four typed values are dropped.
  ASSERT_TRUE((runTyping<MoveResizeProbe, CRectD>(
      other, [&](CRectD& r) { return other->run(2, r); }, untouched, {"100", "100", "100", "100"}, wxID_OK)));
  EXPECT_EQ(untouched.x, 5);
  EXPECT_EQ(untouched.width, 7);
  other->Destroy();
}

TEST_F(GeometryDialogs, ScaleMarginsArePixelsAndKeepTheirFactors) {
  ScopedUserLocale locale("de_DE.utf8");
  auto* dialog = new ScaleMarginsProbe(frame);
  CScaleMargins margins(10, 20, 30, 40);
  // No row shows the factors. They are set to four different values so that a lost or swapped one
  // is noticed after the run.
  margins.leftFactor = 0.5;
  margins.topFactor = 1.5;
  margins.rightFactor = 2.5;
  margins.bottomFactor = 3.5;
  std::vector<wxString> shown;
  ASSERT_TRUE((runTyping<ScaleMarginsProbe, CScaleMargins>(
      dialog, [&](CScaleMargins& m) { return dialog->run(m); }, margins, {"-4", "1200", "7,25", nullptr}, wxID_OK,
      &shown)));
  EXPECT_EQ(shown, (std::vector<wxString>{"10,00", "20,00", "30,00", "40,00"}));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(dialog->unit(row)->GetLabel(), "Pixels");
  // Margins can't be negative, so "-4" becomes 0, and "1200" stops at 999. The last row was left
  // alone and keeps 40.
  EXPECT_EQ(margins.left, 0);
  EXPECT_EQ(margins.top, 999);
  EXPECT_EQ(margins.right, 7.25);
  EXPECT_EQ(margins.bottom, 40);
  EXPECT_EQ(margins.leftFactor, 0.5);
  EXPECT_EQ(margins.topFactor, 1.5);
  EXPECT_EQ(margins.rightFactor, 2.5);
  EXPECT_EQ(margins.bottomFactor, 3.5);
  dialog->Destroy();
}

TEST_F(GeometryDialogs, TextsIdsHelpAndSizes) {
  auto recorder = veko::makeP<CHelpRecorder>();
  struct SCase {
    bool moveResize;
    std::vector<wxString> texts;
    const char* topic;
  };
  const std::vector<SCase> cases = {
      {true,
       {"Move or Resize", "Define position and size", "Left:", "Top:", "Width:", "Height:", "OK", "Cancel", "Help"},
       "graphics_move_resize"},
      {false,
       {"Change Scale Margins", "Define the margins for scaling", "Left:", "Top:", "Right:", "Bottom:", "OK",
        "Cancel", "Help"},
       "graphics_scale_margins"}};
  for (const auto& c : cases) {
    for (bool withHelp : {false, true}) {
      // Set before the dialog is built, since the visibility of its Help button is checked against
      // it.
      CApp::getInstance()->setHelpProvider(withHelp ? recorder.get() : nullptr);
      // One recorder serves all rounds, so topics of an earlier round must go first.
      recorder->topics.clear();
      wxDialog* dialog = c.moveResize ? static_cast<wxDialog*>(new MoveResizeProbe(frame))
                                      : static_cast<wxDialog*>(new ScaleMarginsProbe(frame));
      // A generic lambda, because the two probe types have no common base that offers these
      // accessors.
      auto texts = [&](auto* probe) {
        return std::vector<wxString>{probe->GetTitle(),        probe->header()->GetLabel(), probe->title(0)->GetLabel(),
                                     probe->title(1)->GetLabel(), probe->title(2)->GetLabel(), probe->title(3)->GetLabel(),
                                     probe->ok()->GetLabel(),  probe->abort()->GetLabel(),  probe->help()->GetLabel()};
      };
      // The casts must follow the flag that chose the type above.
      wxButton* help = c.moveResize ? static_cast<MoveResizeProbe*>(dialog)->help()
                                    : static_cast<ScaleMarginsProbe*>(dialog)->help();
      EXPECT_EQ(c.moveResize ? texts(static_cast<MoveResizeProbe*>(dialog))
                             : texts(static_cast<ScaleMarginsProbe*>(dialog)),
                c.texts);
      EXPECT_EQ(help->GetId(), wxID_HELP);
      EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
      EXPECT_NE(dialog->FindWindow(wxID_CANCEL), nullptr);
      EXPECT_EQ(help->IsShown(), withHelp);
      // The command is sent straight to the dialog, so no key press or focus is needed. It must
      // reach the provider exactly once with the topic of this dialog, and have no effect without
      // a provider.
      wxCommandEvent f1(wxEVT_MENU, wxID_HELP);
      dialog->GetEventHandler()->ProcessEvent(f1);
      EXPECT_EQ(recorder->topics, withHelp ? std::vector<wxString>{c.topic} : std::vector<wxString>{});
      dialog->Destroy();
    }
  }
}

TEST_F(GeometryDialogs, At144DpiTheMoveResizeDialogGrowsAndScaleMarginsKeepsItsSize) {
  // Must be in force before the dialogs are built, as their sizes are checked right after
  // construction.
  seams::ScopedScreenDpi dpi(144);
  auto* moveResize = new MoveResizeProbe(frame);
  EXPECT_EQ(moveResize->GetSize(), wxSize(538, 286));
  moveResize->Destroy();
  auto* margins = new ScaleMarginsProbe(frame);
  // Not scaled: only grown where the toolkit's controls need more room.
  wxSize expected(347, 203);
  // IncTo raises width and height separately, and only where the best size is larger.
  expected.IncTo(margins->GetBestSize());
  EXPECT_EQ(margins->GetSize(), expected);
  // Scaling by 144 / 96 would make the width 347 * 1.5, about 520, so a smaller width shows that
  // no scaling took place.
  EXPECT_LT(margins->GetSize().x, 520);
  margins->Destroy();
}

// Each element keeps its place and share inside the selection's bounds.
TEST(MoveResizeOperation, ElementsScaleWithTheBoundsAsOneStep) {
  struct Case {
    const char* what;
    CRectD after;
    CRectD first, second;
  };
  // Two 10 x 10 elements at x 0 and x 20: bounds (0, 0, 30, 10).
  const std::vector<Case> cases = {
      {"wider", {0, 0, 60, 10}, {0, 0, 20, 10}, {40, 0, 20, 10}},
      {"moved only", {-5, 2, 30, 10}, {-5, 2, 10, 10}, {15, 2, 10, 10}},
      {"taller and moved", {3, 0, 30, 20}, {3, 0, 10, 20}, {23, 0, 10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = CGraphicDocument::create();
    auto first = veko::makeP<CGraphicRectangle>(CRectD(0, 0, 10, 10), *wxBLACK_PEN, *wxWHITE_BRUSH);
    auto second = veko::makeP<CGraphicRectangle>(CRectD(20, 0, 10, 10), *wxBLACK_PEN, *wxWHITE_BRUSH);
    document->addElement(first.get());
    document->addElement(second.get());
    const CRectD bounds(0, 0, 30, 10);
    auto operation = CMoveResizeDialog::createOperation(document.get(), {first, second}, bounds, c.after);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->getDescription(), "Move or Resize");
    // Two parts for each of the two elements, even where only the position or only the size
    // changes.
    EXPECT_EQ(operation->getOperationCount(), 4);
    ASSERT_TRUE(operation->execute());
    for (auto [element, expected] : {std::pair{first, c.first}, std::pair{second, c.second}}) {
      const CRectD got = element->getBoundingRect();
      EXPECT_NEAR(got.x, expected.x, 1e-9);
      EXPECT_NEAR(got.y, expected.y, 1e-9);
      EXPECT_NEAR(got.width, expected.width, 1e-9);
      EXPECT_NEAR(got.height, expected.height, 1e-9);
    }
    // One undo has to take back all the parts; the second element is checked because it both moves
    // and grows in the first case.
    operation->undo();
    EXPECT_NEAR(second->getBoundingRect().x, 20, 1e-9);
    EXPECT_NEAR(second->getBoundingRect().width, 10, 1e-9);
  }

  auto document = CGraphicDocument::create();
  auto only = veko::makeP<CGraphicRectangle>(CRectD(0, 0, 10, 10), *wxBLACK_PEN, *wxWHITE_BRUSH);
  document->addElement(only.get());
  const CRectD bounds(0, 0, 10, 10);
  // Callers must expect an empty result: there is no operation when the bounds stay equal or no
  // element is given.
  EXPECT_FALSE(CMoveResizeDialog::createOperation(document.get(), {only}, bounds, bounds)) << "nothing changes";
  EXPECT_FALSE(CMoveResizeDialog::createOperation(document.get(), {}, bounds, {1, 1, 5, 5})) << "nothing selected";
}

// Finds the dialog that editSelection opened, or null. Only a modal one counts, because a dialog
// that has already ended may stay in the window list until it is deleted.
CScaleMarginsDialog* findMarginsDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CScaleMarginsDialog*>(window); dialog && dialog->IsModal()) return dialog;
  return nullptr;
}

TEST_F(GeometryDialogs, ScaleMarginsOfTheSelectedImagesChangeAsOneStep) {
  ScopedUserLocale locale("en_US.utf8");
  auto document = CGraphicDocument::create();
  auto first = veko::makeP<CGraphicImage>(CRectD(0, 0, 20, 20), wxBitmap(8, 8, 24));
  auto second = veko::makeP<CGraphicImage>(CRectD(30, 0, 20, 20), wxBitmap(8, 8, 24));
  // Stands first in the selection below but is no image, so it must be neither the source of the
  // shown values nor a changed element.
  auto shapeLike = veko::makeP<CGraphicRectangle>(CRectD(0, 30, 5, 5), *wxBLACK_PEN, *wxWHITE_BRUSH);
  CScaleMargins firstMargins(1, 2, 3, 4);
  firstMargins.leftFactor = 0.25;
  first->setScaleMargins(firstMargins);
  second->setScaleMargins(CScaleMargins(9, 9, 9, 9));
  wxString shownLeft;
  // Cancel comes first and must change nothing, so the OK round starts from the same margins.
  for (int button : {wxID_CANCEL, wxID_OK}) {
    // Queued before editSelection blocks; the event loop of the modal dialog then runs it. The
    // captured locals are still alive, because editSelection returns only after the dialog has
    // ended.
    wxTheApp->CallAfter([&, button] {
      CScaleMarginsDialog* dialog = findMarginsDialog();
      ASSERT_NE(dialog, nullptr);
      std::vector<wxTextCtrl*> fields;
      // The fields are taken in the order of the dialog's children, which has to match the rows: 0
      // is left, 2 is right.
      for (wxWindow* child : dialog->GetChildren())
        if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
      ASSERT_EQ(fields.size(), 4u);
      shownLeft = fields[0]->GetValue();
      fields[2]->SetValue("12");
      dialogtest::click(dialog->FindWindow(button));
    });
    auto operation = CScaleMarginsDialog::editSelection(frame, document.get(), {shapeLike, first, second});
    EXPECT_EQ(shownLeft, "1.00") << "filled from the first image";
    if (button == wxID_CANCEL) {
      EXPECT_FALSE(operation);
      continue;
    }
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->getDescription(), "Change scale margins");
    EXPECT_EQ(operation->getElementCount(), 2);
    ASSERT_TRUE(operation->execute());
    // Both images get the whole record of the first one with the edited right margin, including
    // the factor 0.25. The second image loses its four 9s, not just the right one.
    for (const auto& image : {first, second}) {
      const CScaleMargins m = image->getScaleMargins();
      EXPECT_EQ(m.left, 1);
      EXPECT_EQ(m.top, 2);
      EXPECT_EQ(m.right, 12);
      EXPECT_EQ(m.bottom, 4);
      EXPECT_EQ(m.leftFactor, 0.25);
    }
    operation->undo();
    // Undo gives the second image its own old margins, not those of the first.
    EXPECT_EQ(second->getScaleMargins().left, 9);
  }
  // Nothing is queued to close a dialog here, so the call has to return without opening one.
  EXPECT_FALSE(CScaleMarginsDialog::editSelection(frame, document.get(), {shapeLike})) << "no image: no dialog";
}

TEST_F(GeometryDialogs, TheSelectionsBoundsAreEditedAsOneStep) {
  ScopedUserLocale locale("de_DE.utf8");
  auto document = CGraphicDocument::create();
  // Together the two cover x 10 to 50 and y 10 to 40, so the dialog must show 1,00 and 1,00 for
  // the position and 4,00 by 3,00 cm for the size.
  auto left = veko::makeP<CGraphicRectangle>(CRectD(10, 10, 20, 10), *wxBLACK_PEN, *wxWHITE_BRUSH);
  auto right = veko::makeP<CGraphicRectangle>(CRectD(40, 30, 10, 10), *wxBLACK_PEN, *wxWHITE_BRUSH);
  std::vector<wxString> shown;
  // As with the margins, the input must be queued before the blocking call below.
  wxTheApp->CallAfter([&] {
    wxDialog* dialog = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* found = dynamic_cast<CMoveResizeDialog*>(window); found && found->IsModal()) dialog = found;
    ASSERT_NE(dialog, nullptr);
    std::vector<wxTextCtrl*> fields;
    for (wxWindow* child : dialog->GetChildren())
      if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
    ASSERT_EQ(fields.size(), 4u);
    for (auto* field : fields) shown.push_back(field->GetValue());
    fields[0]->SetValue("0,5"); // left edge to 5 mm
    dialogtest::click(dialog->FindWindow(wxID_OK));
  });
  auto operation = CMoveResizeDialog::editSelection(frame, document.get(), {left, right}, CMoveResizeDialog::UnitLength);
  EXPECT_EQ(shown, (std::vector<wxString>{"1,00", "1,00", "4,00", "3,00"}));
  ASSERT_TRUE(operation);
  ASSERT_TRUE(operation->execute());
  // Only the left edge was edited, so the width of the bounds stays 40 mm and both elements shift
  // by -5: 10 becomes 5 and 40 becomes 35.
  EXPECT_NEAR(left->getBoundingRect().x, 5, 1e-9);
  EXPECT_NEAR(right->getBoundingRect().x, 35, 1e-9);
  EXPECT_NEAR(right->getBoundingRect().y, 30, 1e-9) << "untouched rows change nothing";
  EXPECT_NEAR(right->getBoundingRect().width, 10, 1e-9);
}

TEST_F(GeometryDialogs, Screenshots) {
  ScopedUserLocale locale("de_DE.utf8");
  auto* moveResize = new MoveResizeProbe(frame);
  CRectD rect(20, 15, 120, 80);
  bool saved = false;
  // The picture is taken while the dialog is modal and filled, and Cancel then ends it. The result
  // of the run is ignored; only the saving is checked.
  dialogtest::runModal([&] { return moveResize->run(CMoveResizeDialog::UnitLength, rect) ? 1 : 0; }, moveResize,
                       {[] {}, [&] { saved = wxtest::saveScreenshot(moveResize, "move-resize-dialog"); },
                        [&] { dialogtest::click(moveResize->abort()); }});
  EXPECT_TRUE(saved);
  moveResize->Destroy();
  auto* margins = new ScaleMarginsProbe(frame);
  CScaleMargins record(8, 8, 12, 12);
  // Reset, so that the first picture can't make the second check pass.
  saved = false;
  dialogtest::runModal([&] { return margins->run(record) ? 1 : 0; }, margins,
                       {[] {}, [&] { saved = wxtest::saveScreenshot(margins, "scale-margins-dialog"); },
                        [&] { dialogtest::click(margins->abort()); }});
  EXPECT_TRUE(saved);
  margins->Destroy();
}

} // namespace
