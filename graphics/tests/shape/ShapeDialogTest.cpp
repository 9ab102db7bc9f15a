/*
 * Tests the dialog that edits a shape, from its controls to the undoable operation it returns. The
 * fixture builds a page of three overlapping elements in a view, and a probe subclass opens the
 * dialog's protected controls. Most tests go one way through the dialog: a shape is loaded into
 * the controls, a control is changed and its event sent by hand, and the result is read from the
 * preview shape or applied to a second shape. The modal tests must queue their clicks before
 * opening the dialog, since that call returns only after it closes.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "dialogtools/DialogTestTools.h"
#include "graphics/components/app/CApp.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/components/operations/COperationAssignElement.h"
#include "graphics/components/operations/COperationSetModified.h"
#include "graphics/components/seams/ScreenDpi.h"
#include "graphics/components/shape/CEditShapeDialog.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/skin/CSkinManager.h"
#include "support/WxTestSupport.h"

namespace {

using namespace graphics;
using namespace graphics::components;

// Registered while globals are initialised, so the environment is set up before the first test.
// googletest owns the object.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Opens the layout's controls to the tests.
class CShapeDialogProbe : public CEditShapeDialog {
public:
  using CEditShapeDialog::CEditShapeDialog;
  wxRadioButton* radio(int i) { return m_pShapeRadio[i]; }
  wxGenericStaticBitmap* icon(int i) { return m_pShapeIcon[i]; }
  wxCheckBox* noPen() { return m_pNoPenCheckbox; }
  wxCheckBox* noBrush() { return m_pNoBrushCheckbox; }
  wxSlider* transparency() { return m_pTransparencySlider; }
  wxSlider* cornerRadius() { return m_pCornerRadiusSlider; }
  wxStaticText* transparencyValue() { return m_pTransparencyValueLabel; }
  wxStaticText* cornerRadiusValue() { return m_pCornerRadiusValueLabel; }
  wxStaticText* cornerRadiusLabel() { return m_pCornerRadiusLabel; }
  common::components::wx::CNumericTextCtrl* penWidth() { return m_pPenWidthText; }
  wxButton* help() { return m_pHelpButton; }
  wxButton* ok() { return m_pOKButton; }
  wxButton* abort() { return m_pAbortButton; }
  // Any name not listed gives the millimetre label, so the "mm" used below works without a branch
  // of its own, and so would a misspelt name.
  wxStaticText* label(const char* which) {
    const wxString name(which);
    if (name == "pen") return m_pChangePenLabel;
    if (name == "brush") return m_pChangeBrushLabel;
    if (name == "transparency") return m_pTransparencyLabel;
    if (name == "radius") return m_pCornerRadiusLabel;
    return m_pMillimeterLabel;
  }
};

// Keeps the topics in the order they were asked for, so a test sees both how often help was
// requested and with which topic. Deriving from CObject lets a veko::P hold it.
class CHelpRecorder : public veko::CObject, public IHelpProvider {
public:
  void showHelp(const wxString& topic) override { topics.push_back(topic); }
  std::vector<wxString> topics;
};

// Gives a new shape on every call, so source and target of a test are separate objects. It has no
// gradient, and its radius of 7.8 is a fraction on purpose useful to the slider test, where whole
// numbers are all that survive.
veko::P<CGraphicShape> makeShape() {
  auto shape = veko::makeP<CGraphicShape>(CRectD(30, 20, 40, 30), wxPen(wxColour(0, 0, 255), 1),
                                          wxBrush(wxColour(255, 0, 0)));
  shape->setPenWidthMm(0.5);
  shape->setCornerRadius(7.8);
  return shape;
}

// A page with a rectangle below the shape and one above it, shown in an
// editor-like view.
class ShapeDialog : public ::testing::Test {
protected:
  // The order of the addElement calls is the stacking order. The shape covers x 30 to 70 and y 20
  // to 50, the green rectangle 10 to 60 and 10 to 50, the yellow one 50 to 80 and 35 to 65. The
  // preview test picks its points from these overlaps, so moving a box means choosing new points.
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxSize(400, 300));
    editor = new CView(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300), nullptr, 0);
    page = CGraphicDocument::create();
    page->setContentBox(CRectD(0, 0, 100, 80));
    below = veko::makeP<CGraphicRectangle>(CRectD(10, 10, 50, 40), wxPen(*wxBLACK), wxBrush(wxColour(0, 160, 0)));
    shape = makeShape();
    above = veko::makeP<CGraphicRectangle>(CRectD(50, 35, 30, 30), wxPen(*wxBLACK), wxBrush(wxColour(250, 200, 0)));
    page->addElement(below.get());
    page->addElement(shape.get());
    page->addElement(above.get());
    editor->setDocument(page.get());
    frame->Show();
  }
  // CApp is shared between tests, so a provider left in place would make the help button appear in
  // the next one. wxWidgets puts off deleting a destroyed frame until idle time; the idle call
  // makes that happen before the next test starts.
  void TearDown() override {
    CApp::getInstance()->setHelpProvider(nullptr);
    frame->Destroy();
    wxTheApp->ProcessIdle();
  }

  // The dialog gets the fixture's shape, but tests that look at values load one themselves with
  // loadFromShape, often a different shape. Dialogs made here are ended with Destroy at the end of
  // the test.
  CShapeDialogProbe* makeDialog() { return new CShapeDialogProbe(shape.get(), frame, editor); }

  wxFrame* frame = nullptr;
  CView* editor = nullptr;
  veko::P<CGraphicDocument> page;
  veko::P<CGraphicRectangle> below, above;
  veko::P<CGraphicShape> shape;
};

// Setting a check box from code sends no event, so tests set the value first and then call this to
// run the dialog's handler. The box's state is copied into the event, as a real click would do,
// for handlers that ask the event and not the box.
void send(wxWindow* window, wxEventType type) {
  wxCommandEvent event(type, window->GetId());
  event.SetEventObject(window);
  if (auto* box = dynamic_cast<wxCheckBox*>(window)) event.SetInt(box->GetValue());
  window->GetEventHandler()->ProcessEvent(event);
}

// Plays one step of dragging the slider. SetValue alone sends nothing, and the value is set first
// so that slider and event agree when the handler runs. The event is the tracking one, so the
// dialog has to follow while the thumb is still moving.
void scroll(wxSlider* slider, int value) {
  slider->SetValue(value);
  wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), value, wxHORIZONTAL);
  event.SetEventObject(slider);
  slider->GetEventHandler()->ProcessEvent(event);
}

// Sends only the release of the button: the icons react to that, without a press before it.
void clickIcon(wxWindow* icon) {
  wxMouseEvent event(wxEVT_LEFT_UP);
  event.SetEventObject(icon);
  icon->GetEventHandler()->ProcessEvent(event);
}


// As a vector the four parts are printed one by one when a check fails, and alpha is compared
// along with the colour.
std::vector<int> rgba(const wxColour& c) { return {c.Red(), c.Green(), c.Blue(), c.Alpha()}; }

TEST_F(ShapeDialog, BuildsItsControlsWithTheirIdsTextsAndRanges) {
  CShapeDialogProbe* dialog = makeDialog();
  EXPECT_EQ(dialog->GetTitle(), "Edit shape");
  // The plain size, without scaling. At 144 dpi the same dialog is expected at one and a half
  // times this.
  EXPECT_EQ(dialog->GetSize(), wxSize(576, 390));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dialog->radio(i)->GetId(), 1000 + i);
  // The flag starts a radio group at the first button; the ones after it join, so choosing one
  // switches the others off.
  EXPECT_TRUE(dialog->radio(0)->HasFlag(wxRB_GROUP));
  EXPECT_EQ(dialog->penWidth()->GetId(), 1008);
  EXPECT_EQ(dialog->penWidth()->getMinimum(), 0);
  EXPECT_EQ(dialog->noPen()->GetId(), 1009);
  EXPECT_EQ(dialog->noBrush()->GetId(), 1010);
  EXPECT_EQ(dialog->getPenColourCombo()->GetId(), 1102);
  EXPECT_EQ(dialog->getFillColourCombo(0)->GetId(), 1100);
  EXPECT_EQ(dialog->getFillColourCombo(1)->GetId(), 1101);
  // Controls laid out in one row need a common parent, so the colour combos must be created on the
  // same parent as the controls beside them.
  EXPECT_EQ(dialog->getPenColourCombo()->GetParent(), dialog->penWidth()->GetParent());
  EXPECT_EQ(dialog->getFillColourCombo(0)->GetParent(), dialog->getFillColourCombo(1)->GetParent());
  EXPECT_EQ(dialog->ok()->GetId(), wxID_OK);
  EXPECT_EQ(dialog->abort()->GetId(), wxID_CANCEL);
  EXPECT_EQ(dialog->transparency()->GetMin(), 0);
  // The slider covers the whole range of an alpha value, which it gives in reverse: 0 is opaque
  // and 255 invisible.
  EXPECT_EQ(dialog->transparency()->GetMax(), 255);
  EXPECT_EQ(dialog->cornerRadius()->GetMax(), 20);
  const std::vector<std::pair<wxString, wxString>> texts = {
      {dialog->ok()->GetLabel(), "OK"},
      {dialog->abort()->GetLabel(), "Cancel"},
      {dialog->help()->GetLabel(), "Help"},
      {dialog->label("pen")->GetLabel(), "Outline:"},
      {dialog->label("brush")->GetLabel(), "Fill:"},
      {dialog->label("transparency")->GetLabel(), "Transparency:"},
      {dialog->label("radius")->GetLabel(), "Corner radius:"},
      {dialog->label("mm")->GetLabel(), "mm"},
      {dialog->noPen()->GetLabel(), "No border"},
      {dialog->noBrush()->GetLabel(), "No fill"}};
  for (const auto& [shown, expected] : texts) EXPECT_EQ(shown, expected);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(dialog->icon(i)->GetBitmap().IsOk()) << "icon " << i;
  EXPECT_FALSE(dialog->help()->IsShown()) << "no help provider";
  dialog->Destroy();
}

TEST_F(ShapeDialog, HelpAndF1ShowTheShapeTopicWhenAProviderIsThere) {
  auto recorder = veko::makeP<CHelpRecorder>();
  // Set before the dialog is built, because the button is expected to be visible straight after
  // construction.
  CApp::getInstance()->setHelpProvider(recorder.get());
  CShapeDialogProbe* dialog = makeDialog();
  EXPECT_TRUE(dialog->help()->IsShown());
  dialogtest::click(dialog->help());
  // An accelerator key arrives as a menu event with the id of its command, so this stands for
  // pressing F1. It carries the help button's id and must lead to the same topic as the click,
  // hence two equal entries.
  wxCommandEvent f1(wxEVT_MENU, dialog->help()->GetId());
  dialog->GetEventHandler()->ProcessEvent(f1);
  EXPECT_EQ(recorder->topics, (std::vector<wxString>{"graphics_edit_shape", "graphics_edit_shape"}));
  dialog->Destroy();
}

// Alpha is 255 less the slider value, and the label is the slider's share of 255 in whole percent.
// 128 gives alpha 127 and 50.2, shown as 50 %; 1 gives alpha 254 and 0.4, shown as 0 %, so a label
// of 0 % does not prove full opacity.
TEST_F(ShapeDialog, TransparencyLabelsReadPercentAndSetAlpha) {
  CShapeDialogProbe* dialog = makeDialog();
  dialog->loadFromShape(shape.get());
  struct SCase {
    int slider;
    const char* label;
    int alpha;
  };
  for (const auto& c : std::vector<SCase>{{0, "0 %", 255}, {128, "50 %", 127}, {255, "100 %", 0}, {1, "0 %", 254}}) {
    scroll(dialog->transparency(), c.slider);
    EXPECT_EQ(dialog->transparencyValue()->GetLabel(), c.label) << c.slider;
    auto preview = dialog->getPreviewShape();
    // One slider serves fill and outline, so both colours must carry the same alpha.
    EXPECT_EQ(preview->getBrush().GetColour().Alpha(), c.alpha) << c.slider;
    EXPECT_EQ(preview->getPen().GetColour().Alpha(), c.alpha) << c.slider;
  }
  // The radius reaches the preview shape even though this shape is a plain rectangle, whose corner
  // row is hidden.
  scroll(dialog->cornerRadius(), 13);
  EXPECT_EQ(dialog->cornerRadiusValue()->GetLabel(), "13");
  EXPECT_DOUBLE_EQ(dialog->getPreviewShape()->getCornerRadius(), 13);
  dialog->Destroy();
}

// Runs a shape through the dialog and into a fresh one. With equal colours in both combos no
// gradient is written; with two colours it comes back, and both its ends take the slider's alpha.
// Switching the fill off drops the gradient but keeps the colour in the transparent brush.
TEST_F(ShapeDialog, LoadsAndAppliesColoursGradientAndFill) {
  struct SCase {
    const char* what;
    bool gradientIn;
    bool noFill;
    int transparency;
    bool gradientOut;
    std::vector<int> brush;
  };
  const std::vector<SCase> cases = {
      {"no gradient: both combos show the brush and none is written", false, false, 0, false, {255, 0, 0, 255}},
      {"a gradient comes back with the alpha of the slider", true, false, 255, true, {255, 0, 0, 0}},
      {"no fill: a transparent brush and no gradient", true, true, 0, false, {255, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = makeShape();
    if (c.gradientIn) source->setGradient(CGradient(wxColour(255, 0, 0), wxColour(0, 0, 255), GradientLinear));
    // The dialog is built for the fixture's shape, but the values come from the source loaded
    // next.
    CShapeDialogProbe* dialog = makeDialog();
    dialog->loadFromShape(source.get());
    EXPECT_EQ(rgba(dialog->getFillColourCombo(0)->getColour()), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgba(dialog->getFillColourCombo(1)->getColour()),
              c.gradientIn ? (std::vector<int>{0, 0, 255, 255}) : (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgba(dialog->getPenColourCombo()->getColour()), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(dialog->penWidth()->GetValue(), "0.5");
    // The slider holds whole numbers, so 7.8 is cut to 7. The fraction does not come back: the
    // applied shape below has a radius of 7.
    EXPECT_EQ(dialog->cornerRadius()->GetValue(), 7);
    dialog->noBrush()->SetValue(c.noFill);
    // Sent even where the box stays unticked, so the handler must also cope with an event that
    // changes nothing.
    send(dialog->noBrush(), wxEVT_CHECKBOX);
    EXPECT_EQ(dialog->getFillColourCombo(0)->IsEnabled(), !c.noFill);
    scroll(dialog->transparency(), c.transparency);
    // Starts without a gradient, so one found in it afterwards can only have come from the dialog.
    auto target = makeShape();
    dialog->applyToShape(target.get());
    EXPECT_EQ(target->getBrush().GetStyle(), c.noFill ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
    EXPECT_EQ(rgba(target->getBrush().GetColour()), c.brush);
    EXPECT_EQ(target->getGradient().ok, c.gradientOut);
    if (c.gradientOut) {
      EXPECT_EQ(rgba(target->getGradient().start), (std::vector<int>{255, 0, 0, 0}));
      EXPECT_EQ(rgba(target->getGradient().end), (std::vector<int>{0, 0, 255, 0}));
      EXPECT_EQ(target->getGradient().kind, GradientLinear);
    }
    EXPECT_DOUBLE_EQ(target->getPenWidthMm(), 0.5);
    EXPECT_DOUBLE_EQ(target->getCornerRadius(), 7);
    dialog->Destroy();
  }
}

// A transparent pen or brush style is how a shape says it has no border or no fill. Loading must
// tick the box and also switch off the controls that depend on it, without any event being sent.
TEST_F(ShapeDialog, NoBorderAndNoFillLoadWithTheirControlsSwitchedOff) {
  shape->setPen(wxPen(*wxBLACK, 1, wxPENSTYLE_TRANSPARENT));
  shape->setBrush(wxBrush(*wxWHITE, wxBRUSHSTYLE_TRANSPARENT));
  CShapeDialogProbe* dialog = makeDialog();
  dialog->loadFromShape(shape.get());
  EXPECT_TRUE(dialog->noPen()->GetValue());
  EXPECT_TRUE(dialog->noBrush()->GetValue());
  EXPECT_FALSE(dialog->penWidth()->IsEnabled());
  EXPECT_FALSE(dialog->getPenColourCombo()->IsEnabled());
  EXPECT_FALSE(dialog->getFillColourCombo(1)->IsEnabled());
  dialog->noPen()->SetValue(false);
  // Unticking brings the controls back and makes the pen of the preview shape solid again, so the
  // transparent style it was loaded with does not stay behind.
  send(dialog->noPen(), wxEVT_CHECKBOX);
  EXPECT_TRUE(dialog->penWidth()->IsEnabled());
  EXPECT_EQ(dialog->getPreviewShape()->getPen().GetStyle(), wxPENSTYLE_SOLID);
  dialog->Destroy();
}

// Loads every form and applies it to two targets. The first three types have a button each, the
// five free forms are told apart by name, and a free form type without an outline selects no
// button yet keeps its type when applied.
TEST_F(ShapeDialog, FormsLoadIntoTheirButtonsAndApplyOwnOutlines) {
  struct SCase {
    ShapeType type;
    const char* form; // null: no free form
    int button;       // -1: none of the eight
  };
  const std::vector<SCase> cases = {{ShapeRectangle, nullptr, 0},           {ShapeRoundedRectangle, nullptr, 1},
                                    {ShapeEllipse, nullptr, 2},             {ShapeFreeForm, "freeform.star", 3},
                                    {ShapeFreeForm, "freeform.trapeze", 4}, {ShapeFreeForm, "freeform.parallelogram", 5},
                                    {ShapeFreeForm, "freeform.triangle", 6}, {ShapeFreeForm, "freeform.arrow", 7},
                                    {ShapeFreeForm, nullptr, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto source = makeShape();
    source->setShapeType(c.type);
    if (c.form) source->setFreeForm(CFreeFormManager::getInstance()->createFreeForm(c.form).get());
    CShapeDialogProbe* dialog = makeDialog();
    dialog->loadFromShape(source.get());
    // For the case with -1 no index matches, so all eight buttons have to be off.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dialog->radio(i)->GetValue(), i == c.button) << "button " << i;
    EXPECT_EQ(dialog->cornerRadiusLabel()->IsShown(), c.button == 1);
    auto first = makeShape(), second = makeShape();
    // Both targets start as copies of the source, so what the dialog does not write is still the
    // source's value.
    first->assign(source.get());
    second->assign(source.get());
    dialog->applyToShape(first.get());
    dialog->applyToShape(second.get());
    EXPECT_EQ(first->getShapeType(), c.type);
    if (c.form) {
      ASSERT_TRUE(first->getFreeForm());
      EXPECT_EQ(first->getFreeForm()->getName(), c.form);
      // Each apply must hand out a new outline. If two shapes shared one, a change to it in one
      // shape would show in the other. The next check rules out sharing with the source as well.
      EXPECT_NE(first->getFreeForm().get(), second->getFreeForm().get()) << "each shape has its own outline";
      EXPECT_NE(first->getFreeForm().get(), source->getFreeForm().get());
    } else {
      EXPECT_FALSE(first->getFreeForm());
    }
    dialog->Destroy();
  }
}

// A free form whose name belongs to no button must survive the dialog. Here the shape keeps the
// very same outline object, in contrast to the known forms, where applying creates a new one.
TEST_F(ShapeDialog, AnUnknownFreeFormIsKeptWhenApplied) {
  auto unknown = veko::makeP<CFreeForm>("freeform.own", CGraphicDocument::create().get(), "k", "Own");
  shape->setShapeType(ShapeFreeForm);
  shape->setFreeForm(unknown.get());
  CShapeDialogProbe* dialog = makeDialog();
  dialog->loadFromShape(shape.get());
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(dialog->radio(i)->GetValue()) << "button " << i;
  // Applied to the shape it was loaded from, so the outline must not be cleared on the way.
  dialog->applyToShape(shape.get());
  EXPECT_EQ(shape->getShapeType(), ShapeFreeForm);
  EXPECT_EQ(shape->getFreeForm().get(), unknown.get());
  dialog->Destroy();
}

// A click on an icon has to do what its button would: select the button with the same index, show
// the corner row for the rounded rectangle alone, and update the preview shape. Icon 1 shows the
// row, and icon 6, the triangle, hides it again.
TEST_F(ShapeDialog, AnIconClickSelectsItsButtonAndTheCornerRow) {
  CShapeDialogProbe* dialog = makeDialog();
  dialog->loadFromShape(shape.get());
  EXPECT_FALSE(dialog->cornerRadiusLabel()->IsShown());
  clickIcon(dialog->icon(1));
  EXPECT_TRUE(dialog->radio(1)->GetValue());
  EXPECT_TRUE(dialog->cornerRadiusLabel()->IsShown());
  EXPECT_EQ(dialog->getPreviewShape()->getShapeType(), ShapeRoundedRectangle);
  clickIcon(dialog->icon(6));
  EXPECT_TRUE(dialog->radio(6)->GetValue());
  EXPECT_FALSE(dialog->cornerRadiusLabel()->IsShown());
  ASSERT_TRUE(dialog->getPreviewShape()->getFreeForm());
  EXPECT_EQ(dialog->getPreviewShape()->getFreeForm()->getName(), "freeform.triangle");
  dialog->Destroy();
}

// Typing restarts a one-shot timer, so half-typed numbers such as "1." are not applied. The
// preview keeps 0.5 through all three texts and takes 1.2 only after the pause.
TEST_F(ShapeDialog, ThePenWidthAppliesOnce250MillisecondsAfterTheLastKey) {
  CShapeDialogProbe* dialog = makeDialog();
  dialog->loadFromShape(shape.get());
  dialog->Show();
  EXPECT_FALSE(dialog->getPenWidthTimer().IsRunning()) << "loading starts no timer";
  wxLongLong lastKey;
  for (const char* text : {"1", "1.", "1.2"}) {
    dialog->penWidth()->SetValue(text); // sends the text event
    // Taken after the text was set and so slightly after the timer began; the measured wait can
    // come out a little under 250, which is why the check below allows 240.
    lastKey = wxGetLocalTimeMillis();
    EXPECT_TRUE(dialog->getPenWidthTimer().IsRunning());
    EXPECT_TRUE(dialog->getPenWidthTimer().IsOneShot());
    EXPECT_EQ(dialog->getPenWidthTimer().GetInterval(), 250);
    EXPECT_DOUBLE_EQ(dialog->getPreviewShape()->getPenWidthMm(), 0.5) << "not before the timer";
  }
  // A wxTimer fires only while events are being handled, so the wait has to pump them; simply
  // sleeping here would never see the new width.
  ASSERT_TRUE(dialogtest::pumpUntil([&] { return dialog->getPreviewShape()->getPenWidthMm() == 1.2; }));
  EXPECT_GE((wxGetLocalTimeMillis() - lastKey).ToLong(), 240);
  EXPECT_FALSE(dialog->getPenWidthTimer().IsRunning());

  // A negative width that got in is put back to 0.
  dialog->penWidth()->ChangeValue("-3");
  // ChangeValue sends no text event and so starts no timer, hence the tick is made by hand. The
  // handler corrects both the field and the preview to 0.
  wxTimerEvent tick(dialog->getPenWidthTimer());
  dialog->GetEventHandler()->ProcessEvent(tick);
  EXPECT_EQ(dialog->penWidth()->GetValue(), "0");
  EXPECT_DOUBLE_EQ(dialog->getPreviewShape()->getPenWidthMm(), 0);
  dialog->Destroy();
}

// The tests do not get a pointer to the dialog that editShape opens, so it is looked up among the
// top-level windows. Asking for a modal one passes over a dialog that merely exists. Gives null
// when none is open.
CEditShapeDialog* findShapeDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CEditShapeDialog*>(window); dialog && dialog->IsModal()) return dialog;
  return nullptr;
}

TEST_F(ShapeDialog, OKGivesOneChangeShapeStepAndCancelNone) {
  // Has to be in force before the dialog is built: 576 * 1.5 = 864 and 390 * 1.5 = 585.
  seams::ScopedScreenDpi dpi(144);
  wxSize shownSize;
  bool previewShowsTheCopy = false;
  // Cancel, Escape: the element stays and nothing is built.
  for (int way = 0; way < 2; ++way) {
    // editShape blocks in the dialog's own event loop, so the clicks are queued first and run once
    // that loop is going. The round number is captured by value, the rest by reference, which
    // works because the lambda runs before editShape returns.
    wxTheApp->CallAfter([&, way] {
      CEditShapeDialog* dialog = findShapeDialog();
      if (!dialog) return;
      // Changes a colour before leaving, so that cancelling has something to throw away.
      dialog->getFillColourCombo(0)->setColour(wxColour(0, 255, 0));
      if (way == 0) dialogtest::click(dialog->FindWindow(wxID_CANCEL));
      else dialog->EndModal(wxID_CANCEL);
    });
    auto result = CEditShapeDialog::editShape(shape.get(), frame, editor);
    EXPECT_FALSE(result) << "way " << way;
    EXPECT_EQ(rgba(shape->getBrush().GetColour()), (std::vector<int>{255, 0, 0, 255}));
  }

  wxTheApp->CallAfter([&] {
    CEditShapeDialog* dialog = findShapeDialog();
    ASSERT_NE(dialog, nullptr);
    // Stored in locals of the test, as the dialog is no longer open when the checks run.
    shownSize = dialog->GetSize();
    // Element 0 of the page is the green rectangle, so finding the edited copy at 0 also shows
    // that the preview has a document of its own.
    previewShowsTheCopy = dialog->getPreview()->getDocument().get() != nullptr &&
                          dialog->getPreview()->getDocument()->getElement(0).get() == dialog->getPreviewShape().get();
    dialog->getFillColourCombo(0)->setColour(wxColour(0, 255, 0));
    // Both combos get the same colour, because two different ones would be written as a gradient,
    // and the test expects a plain fill.
    dialog->getFillColourCombo(1)->setColour(wxColour(0, 255, 0));
    dialogtest::click(dialog->FindWindow(wxID_OK));
  });
  auto operation = CEditShapeDialog::editShape(shape.get(), frame, editor);
  ASSERT_TRUE(operation);
  EXPECT_EQ(shownSize, wxSize(864, 585)) << "576 x 390 at 144 dpi";
  EXPECT_TRUE(previewShowsTheCopy);
  EXPECT_EQ(operation->getDescription(), "Change shape");
  // One user step made of two parts: first the modified mark, then the new contents. Building them
  // leaves the shape alone; the change comes with execute.
  ASSERT_EQ(operation->getOperationCount(), 2);
  EXPECT_NE(veko::castTo<COperationSetModified>(operation->getOperation(0).get()), nullptr);
  EXPECT_NE(veko::castTo<COperationAssignElement>(operation->getOperation(1).get()), nullptr);
  EXPECT_EQ(rgba(shape->getBrush().GetColour()), (std::vector<int>{255, 0, 0, 255})) << "not before execute";

  // Clears the flag so that execute can be seen to set it and undo to put it back, together with
  // the old colour.
  shape->setModified(false);
  ASSERT_TRUE(operation->execute());
  EXPECT_EQ(rgba(shape->getBrush().GetColour()), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_TRUE(shape->isModified());
  EXPECT_FALSE(shape->getGradient().ok);
  operation->undo();
  EXPECT_EQ(rgba(shape->getBrush().GetColour()), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_FALSE(shape->isModified());
}

TEST_F(ShapeDialog, TheEditorRecordsTheStepAndUndoesIt) {
  // A real editor is needed here, as the fixture's plain view is not used for a history. It shows
  // the same page, so the operation acts on the fixture's shape.
  auto* editorWindow = new CEditor(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300), nullptr, 0);
  editorWindow->setDocument(page.get());
  wxTheApp->CallAfter([&] {
    CEditShapeDialog* dialog = findShapeDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->getPenColourCombo()->setColour(wxColour(0, 128, 0));
    dialogtest::click(dialog->FindWindow(wxID_OK));
  });
  auto operation = CEditShapeDialog::editShape(shape.get(), frame, editorWindow);
  ASSERT_TRUE(operation);
  ASSERT_TRUE(editorWindow->executeOperation(operation.get()));
  EXPECT_EQ(rgba(shape->getPen().GetColour()), (std::vector<int>{0, 128, 0, 255}));
  // The history must hold the operation itself and not a copy, so that undo and redo run the
  // object the dialog returned.
  EXPECT_EQ(editorWindow->getHistory()->peekUndo().get(), operation.get());
  editorWindow->undo();
  EXPECT_EQ(rgba(shape->getPen().GetColour()), (std::vector<int>{0, 0, 255, 255}));
  editorWindow->redo();
  EXPECT_EQ(rgba(shape->getPen().GetColour()), (std::vector<int>{0, 128, 0, 255}));
}

// Paints the preview into a bitmap and reads colours at page positions. Half-transparent fill
// makes a second drawing of the shape visible, and the neighbours show whether it keeps its place
// in the stack.
TEST_F(ShapeDialog, ThePreviewDrawsTheShapeOnceBetweenThePagesElements) {
  // The same white at both ends gives a plain backdrop, so the blended colours can be worked out.
  editor->setBackgroundGradient(CGradient(*wxWHITE, *wxWHITE, GradientLinear));
  shape->setBrush(wxBrush(wxColour(255, 0, 0, 128)));
  shape->setPen(wxPen(wxColour(255, 0, 0, 128), 1, wxPENSTYLE_TRANSPARENT));
  CShapeDialogProbe* dialog = makeDialog();
  // The dialog works on a copy, as it would be used for real editing, so the page's own shape
  // stays as it is.
  auto copy = makeShape();
  copy->assign(shape.get());
  auto run = dialogtest::runModal([&] { return dialog->run(copy.get()) ? 1 : 0; }, dialog, {[&] {
    CView* preview = dialog->getPreview();
    const wxSize size = preview->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
      // The DC must be gone before the bitmap is converted, so it lives in a block of its own.
      wxMemoryDC dc(bitmap);
      preview->paint(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    auto at = [&](double x, double y) {
      // Points are given in page units and converted by the preview, so the test does not depend
      // on its scale or size.
      const CPointD p = preview->documentToWindow(CPointD(x, y));
      const int px = int(p.x), py = int(p.y);
      return std::vector<int>{image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py)};
    };
    // Half-transparent red over white once is (255, 127, 127); twice would be (255, 63, 63).
    const auto alone = at(65, 25);
    // At (65, 25) the green rectangle has ended at x 60 and the yellow one starts at y 35, so the
    // shape alone lies over the white page.
    EXPECT_EQ(alone[0], 255);
    EXPECT_NEAR(alone[1], 127, 3);
    EXPECT_NEAR(alone[2], 127, 3);
    // Over the green rectangle below it, under the yellow one above it.
    const auto overBelow = at(40, 30);
    // Half red over the green (0, 160, 0) gives about (128, 80, 0). The limits sit well below
    // that, yet neither colour alone would pass both.
    EXPECT_GT(overBelow[0], 100);
    EXPECT_GT(overBelow[1], 60);
    // The yellow rectangle is opaque and lies on top here, so a shape drawn after it would tint
    // this point.
    EXPECT_EQ(at(65, 45), (std::vector<int>{250, 200, 0}));
    dialogtest::click(dialog->abort());
  }});
  // The loop must have ended through the Cancel click, not by running out of time.
  EXPECT_FALSE(run.endedByWatchdog);
  dialog->Destroy();
}

// The eight buttons show the skin manager's icons of their forms, each free
// form its own outline.
TEST_F(ShapeDialog, TheButtonsShowTheSkinsIconOfTheirForm) {
  CShapeDialogProbe* dialog = makeDialog();
  auto skin = CSkinManager::getInstance();
  const wxSize size = dialog->icon(0)->GetSize();
  const char* const forms[] = {"freeform.star", "freeform.trapeze", "freeform.parallelogram", "freeform.triangle",
                               "freeform.arrow"};
  std::vector<std::vector<unsigned char>> shown;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // The first three buttons have no free form, and their index is passed on as the shape type,
    // so their order must match the numbers of the types.
    veko::P<CFreeForm> form = i < 3 ? nullptr : CFreeFormManager::getInstance()->findFreeForm(forms[i - 3]);
    wxBitmap* expected = skin->getShapeTypeIcon(size.x, size.y, i < 3 ? i : int(ShapeFreeForm), form.get());
    ASSERT_NE(expected, nullptr);
    const wxImage want = expected->ConvertToImage(), got = dialog->icon(i)->GetBitmap().ConvertToImage();
    ASSERT_EQ(got.GetSize(), want.GetSize());
    // Three bytes per pixel. The sizes are compared first because the byte comparison reads the
    // same amount from both images.
    const size_t n = 3 * size_t(want.GetWidth()) * size_t(want.GetHeight());
    EXPECT_TRUE(std::equal(want.GetData(), want.GetData() + n, got.GetData()));
    // Copied, as the image goes away at the end of each round.
    shown.emplace_back(got.GetData(), got.GetData() + n);
  }
  // Compares the five free forms pair by pair; without this, five identical pictures could still
  // pass the check against the skin manager.
  for (int i = 3; i < 8; ++i)
    for (int j = i + 1; j < 8; ++j) EXPECT_NE(shown[i], shown[j]) << i << " and " << j;
  dialog->Destroy();
}

TEST_F(ShapeDialog, Screenshot) {
  // The rounded form makes the corner row visible in the picture.
  shape->setShapeType(ShapeRoundedRectangle);
  shape->setBrush(wxBrush(wxColour(255, 0, 0, 160)));
  // The gradient has the same alpha as the brush, 160, which puts the transparency slider at 95,
  // or 37 %.
  shape->setGradient(CGradient(wxColour(255, 0, 0, 160), wxColour(0, 0, 255, 160), GradientLinear));
  auto copy = makeShape();
  copy->assign(shape.get());
  CShapeDialogProbe* dialog = makeDialog();
  bool saved = false;
  // The picture has to be taken before the Cancel click, which ends the modal loop. Cancel makes
  // run give false, which the first lambda turns into wxID_CANCEL for the check below.
  auto run = dialogtest::runModal([&] { return dialog->run(copy.get()) ? wxID_OK : wxID_CANCEL; }, dialog,
                                  {[] {}, [&] { saved = wxtest::saveScreenshot(dialog, "shape-dialog"); },
                                   [&] { dialogtest::click(dialog->abort()); }});
  EXPECT_TRUE(saved);
  EXPECT_EQ(run.code, wxID_CANCEL);
  dialog->Destroy();
}

} // namespace
