/*
 * Checks the dialog that shifts a printout on the paper, first alone and then as one step of
 * printing through CPrintoutPrinter. The fixture supplies a sheet with two places, of which only
 * the first holds a design, and printer settings for A4 portrait. The tests open the dialog on
 * these, type into its fields and read the result back from the settings or the preview. Where the
 * dialog runs modally, a callback is registered with whenModal before the blocking call, because
 * it is the callback that closes the dialog.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/paper.h>
#include <wx/textctrl.h>

#include "ced/app/CApp.h"
#include "ced/print/CPrinterManager.h"
#include "ced/print/CPrintoutPrinter.h"
#include "ced/printpage/CPrintoutCorrectionDialog.h"
#include "ced/skin/CSkinManager.h"
#include "ced/skin/SkinNames.h"
#include "ced/text/Formatting.h"
#include "ced/wizard/core/IWizard.h"
#include "graphics/components/view/CView.h"
#include "printpage/PrintPageSupport.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"

namespace {

using ced::CPrintoutCorrectionDialog;
using printpage_test::colourDesign;
using printpage_test::makeSheet;

// A wizard that keeps the help topics asked of it.
class CHelpWizard : public ced::IWizard {
public:
  // Topics are kept in call order, so a test can compare the whole list and also notice a second
  // request.
  void showHelp(const wxString& topic) override { topics.push_back(topic); }
  wxArrayString selectFiles(wxWindow*, const wxString&, const wxString&, const wxString&, bool) override { return {}; }
  std::vector<wxString> topics;
};

class CorrectionDialog : public ::testing::Test {
protected:
  void SetUp() override {
    // Millimetres in the fields, so the texts are the stored numbers.
    ced::CApp::getInstance()->setMeasurementSystem(0);
    frame = new wxFrame(nullptr, wxID_ANY, "host");
    frame->Show();
    format = ced::CDocumentFormat::create();
    // Two places of type 5, but only the first gets a design below. A test that expects one arrow
    // or one look thereby also shows that the empty place is left out.
    sheet = makeSheet(*format, {5, 5});
    design = colourDesign(*format->getSheet(0)->getItem(0), *wxBLUE);
    sheet->getItem(0)->setDesign(design.get());
    settings = ced::CPrinterInfo::create();
    settings->setName("P");
    settings->setPaperId(wxPAPER_A4);
    // 1 is portrait and 2 is landscape, as the title test shows. This is the orientation in the
    // printer settings, which is separate from the one in the sheet format.
    settings->setOrientation(1);
  }
  // A frame is a top-level window, so it is given up with Destroy(), which lets wx finish pending
  // events before it deletes the object.
  void TearDown() override { frame->Destroy(); }

  // Fills the dialog through prepare() without a modal loop, so a test can set fields and read
  // results at once. The caller has to Destroy() the dialog.
  CPrintoutCorrectionDialog* open(bool printMode = false) {
    auto* dialog = new CPrintoutCorrectionDialog(&wizard, frame);
    dialog->prepare(*sheet, *settings, printMode);
    return dialog;
  }
  // Boxes are compared as text: std::to_string writes six decimals, so much smaller rounding noise
  // drops out and a failure shows readable numbers. A whole number such as 210 becomes 210.000000
  // on both sides.
  static std::string text(const graphics::CRectD& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
  }
  static std::string text(const graphics::CPointD& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  // Compares the number parsed from the field rather than its text, so a test does not depend on
  // how many decimals the dialog writes.
  static double value(wxTextCtrl* field) { return ced::readMeasure(field, 0, 1000); }
  // The pointers are borrowed from the document, so the caller must hold the document for as long
  // as it uses them.
  static std::vector<graphics::CGraphicArrow*> arrows(graphics::CGraphicContainer& document) {
    std::vector<graphics::CGraphicArrow*> found;
    for (int i = 0; i < document.getElementCount(); ++i)
      if (auto* arrow = dynamic_cast<graphics::CGraphicArrow*>(document.getElement(i).get())) found.push_back(arrow);
    return found;
  }

  wxFrame* frame = nullptr;
  veko::P<ced::CDocumentFormat> format;
  veko::P<ced::CPrintoutSheet> sheet;
  veko::P<ced::CPrintableDesign> design;
  veko::P<ced::CPrinterInfo> settings;
  CHelpWizard wizard;
};

// The settings keep one signed number for each axis, while the dialog shows two lengths for it. X
// = -1.5 appears as left 1.5 and right 0, and Y = 2 as down 2 and up 0.
TEST_F(CorrectionDialog, FieldsSplitTheShiftIntoItsFourDirections) {
  settings->setCorrectionX(-1.5);
  settings->setCorrectionY(2);
  settings->setShowCorrectionDialog(true);
  CPrintoutCorrectionDialog* dialog = open();
  EXPECT_DOUBLE_EQ(value(dialog->getUpField()), 0);
  EXPECT_DOUBLE_EQ(value(dialog->getDownField()), 2);
  EXPECT_DOUBLE_EQ(value(dialog->getLeftField()), 1.5);
  EXPECT_DOUBLE_EQ(value(dialog->getRightField()), 0);
  EXPECT_TRUE(dialog->getShowBeforePrintBox()->GetValue());
  // Accepting unchanged fields gives the same shift back.
  auto copy = ced::CPrinterInfo::create();
  // The copy is a fresh object, so the shift found in it can only have come through the dialog and
  // not from the settings it was opened on.
  dialog->storeValues(*copy);
  EXPECT_DOUBLE_EQ(copy->getCorrectionX(), -1.5);
  EXPECT_DOUBLE_EQ(copy->getCorrectionY(), 2);
  EXPECT_TRUE(copy->getShowCorrectionDialog());
  dialog->Destroy();
}

// Each row goes into a new dialog. Left 4 and right 1.5 give 1.5 - 4 = -2.5, and up 3 with down 1
// gives 1 - 3 = -2. A length of 250 is cut to 200, while -5 and "x" both count as 0.
TEST_F(CorrectionDialog, StoredShiftIsRightMinusLeftAndDownMinusUp) {
  struct Case {
    const char *up, *down, *left, *right;
    double x, y;
  };
  const Case cases[] = {
      {"3", "1", "0", "0", 0, -2},
      {"0", "0", "0", "250", 200, 0}, // at most 200 mm
      {"0", "0", "4", "1.5", -2.5, 0},
      {"-5", "x", "0", "0", 0, 0}, // no negative lengths, no words
  };
  for (const Case& c : cases) {
    // The settings still hold the shift stored by the row before, and the new dialog starts from
    // it. That is why all four fields are set: one left out would keep an old length.
    CPrintoutCorrectionDialog* dialog = open();
    dialog->getUpField()->SetValue(c.up);
    dialog->getDownField()->SetValue(c.down);
    dialog->getLeftField()->SetValue(c.left);
    dialog->getRightField()->SetValue(c.right);
    dialog->storeValues(*settings);
    EXPECT_DOUBLE_EQ(settings->getCorrectionX(), c.x) << c.up << " " << c.down << " " << c.left << " " << c.right;
    EXPECT_DOUBLE_EQ(settings->getCorrectionY(), c.y) << c.up << " " << c.down << " " << c.left << " " << c.right;
    dialog->Destroy();
  }
}

TEST_F(CorrectionDialog, TitleNamesPrinterPaperAndOrientation) {
  // An id that the paper database does not know gives a dash where the paper name would stand.
  settings->setPaperId(9999);
  EXPECT_EQ(CPrintoutCorrectionDialog::makeTitle(*settings), "Adjust printout [P, -, Portrait]");
  settings->setPaperId(wxPAPER_A4);
  // The expected name is looked up instead of written out, so the test holds whatever text the
  // toolkit uses for A4.
  const wxString a4 = ced::CApp::getInstance()->getPaperDatabase()->FindPaperType(wxPAPER_A4)->GetName();
  settings->setOrientation(2);
  EXPECT_EQ(CPrintoutCorrectionDialog::makeTitle(*settings), "Adjust printout [P, " + a4 + ", Landscape]");
  // A printer name that looks like a placeholder is shown as it is.
  settings->setName("%PAPERID%");
  // The paper name still stands in its own position. Text filled in for one placeholder must not
  // be searched again for the next, or the printer name here would turn into the paper name.
  EXPECT_EQ(CPrintoutCorrectionDialog::makeTitle(*settings), "Adjust printout [%PAPERID%, " + a4 + ", Landscape]");
}

// open() passes the flag on to prepare(), which is enough to set the label, so both cases are
// checked without running the dialog.
TEST_F(CorrectionDialog, PrintModeRenamesTheOkButton) {
  CPrintoutCorrectionDialog* plain = open(false);
  EXPECT_EQ(plain->getOkButton()->GetLabel(), "OK");
  plain->Destroy();
  CPrintoutCorrectionDialog* printing = open(true);
  EXPECT_EQ(printing->getOkButton()->GetLabel(), "Print");
  printing->Destroy();
}

// A correction to the right is drawn by moving the paper the other way. With 2 mm right, the paper
// starts at x = -2 while the design keeps its position on the sheet, and the arrow runs from 2 mm
// left of the design's centre to the centre itself.
TEST_F(CorrectionDialog, PreviewMovesThePaperAndPointsArrowsAtTheDesignedPlaces) {
  CPrintoutCorrectionDialog* dialog = open();
  auto document = dialog->getPreviewDocument();
  ASSERT_TRUE(document);
  EXPECT_TRUE(arrows(*document).empty());
  // Only the designed place shows its look: the paper plus one place's elements.
  auto look = graphics::CGraphicContainer::create();
  // The place's symbol is drawn into an empty container just to count its elements, so the check
  // does not depend on how the symbol is built. If the empty second place drew its look as well,
  // the preview would hold more than this count plus the paper.
  format->getSheet(0)->getItem(0)->createSymbol(look.get(), 0);
  EXPECT_EQ(document->getElementCount(), 1 + look->getElementCount());

  dialog->getRightField()->SetValue("2");
  // Fetched again after the change, and held in this variable while the arrows found in it are
  // used.
  document = dialog->getPreviewDocument();
  EXPECT_EQ(text(document->getContentBox()), text(graphics::CRectD(-2, 0, 210, 297)));
  auto found = arrows(*document);
  ASSERT_EQ(found.size(), 1u);
  const graphics::CPointD centre = sheet->getItem(0)->getRectOnSheet().getCentre();
  EXPECT_EQ(text(found[0]->getEnd()), text(centre));
  EXPECT_EQ(text(found[0]->getStart()), text(graphics::CPointD(centre.x - 2, centre.y)));

  dialog->getUpField()->SetValue("3");
  // The one designed place gets an arrow for each axis that is shifted: 2 mm right and 3 mm up
  // make two.
  EXPECT_EQ(arrows(*dialog->getPreviewDocument()).size(), 2u);
  dialog->Destroy();
}

// The printer settings stay at portrait here, so the turn from 210 x 297 to 297 x 210 comes from
// the sheet format alone.
TEST_F(CorrectionDialog, LandscapePaperIsTurnedInThePreview) {
  auto sheetFormat = format->getSheet(0);
  sheetFormat->setOrientation(2);
  CPrintoutCorrectionDialog* dialog = open();
  EXPECT_EQ(text(dialog->getPreviewDocument()->getContentBox()), text(graphics::CRectD(0, 0, 297, 210)));
  dialog->Destroy();
}

TEST_F(CorrectionDialog, HelpButtonOpensTheCorrectionTopic) {
  CPrintoutCorrectionDialog* dialog = open();
  wxWindow* help = wxWindow::FindWindowByName("HelpButton", dialog);
  ASSERT_NE(help, nullptr);
  // The event goes straight to the button's handler, so the test needs neither a mouse nor a modal
  // loop. The event object is filled in by hand, as the toolkit does for a real click.
  wxCommandEvent click(wxEVT_BUTTON, help->GetId());
  click.SetEventObject(help);
  help->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(wizard.topics, std::vector<wxString>{"printout_correction"});
  dialog->Destroy();
}

// ProcessEvent runs the handlers before it returns, unlike a queued event, so whatever the click
// causes has happened by the caller's next line.
void click(wxButton* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// Two dialogs run on the same settings. The accepted one types up 3 and down 1, so Y becomes 1 - 3
// = -2 and X stays at -1.5. The cancelled one types 7 into the right field, which would make X = 7
// - 1.5 = 5.5, but X must still be -1.5 afterwards.
TEST_F(CorrectionDialog, RunStoresOnlyWhenAccepted) {
  settings->setCorrectionX(-1.5);
  settings->setCorrectionY(2);
  auto* dialog = new CPrintoutCorrectionDialog(&wizard, frame);
  bool shot = false;
  printpage_test::whenModal<CPrintoutCorrectionDialog>([&shot](CPrintoutCorrectionDialog* shown) {
    shown->getUpField()->SetValue("3");
    shown->getDownField()->SetValue("1");
    shot = wxtest::saveScreenshot(shown, "ced_print_correction_dialog");
    click(shown->getOkButton());
  });
  EXPECT_TRUE(dialog->run(*sheet, *settings, true));
  EXPECT_TRUE(shot);
  // The dialog object outlives its modal run, so the title can still be read here before
  // Destroy().
  EXPECT_EQ(dialog->GetTitle(), "Adjust printout [P, " +
                                    ced::CApp::getInstance()->getPaperDatabase()->FindPaperType(wxPAPER_A4)->GetName() +
                                    ", Portrait]");
  EXPECT_DOUBLE_EQ(settings->getCorrectionX(), -1.5);
  EXPECT_DOUBLE_EQ(settings->getCorrectionY(), -2);
  dialog->Destroy();

  auto* cancelled = new CPrintoutCorrectionDialog(&wizard, frame);
  printpage_test::whenModal<CPrintoutCorrectionDialog>([](CPrintoutCorrectionDialog* shown) {
    shown->getRightField()->SetValue("7");
    shown->EndModal(wxID_CANCEL);
  });
  EXPECT_FALSE(cancelled->run(*sheet, *settings, false));
  EXPECT_DOUBLE_EQ(settings->getCorrectionX(), -1.5);
  cancelled->Destroy();
}

// The toolkit's print dialog and printer answered by the test; the
// correction step is the real dialog.
class CDialogSession : public ced::CWxPrintSession {
public:
  // The base class gets the real correction step, and the overrides below replace only the print
  // dialog and the printing itself.
  CDialogSession() : CWxPrintSession(CPrintoutCorrectionDialog::makeRunner()) {}
  bool runPrintDialog(wxWindow*, wxPrintDialogData& data) override {
    // Plays the user's choice of printer. The test below expects the stored settings under this
    // very name.
    data.GetPrintData().SetPrinterName("Office");
    return true;
  }
  bool print(wxPrintout&, wxPrintDialogData&) override {
    ++prints;
    return true;
  }
  void reportFailure(wxWindow*, const wxString& message) override { failures.push_back(message); }
  int prints = 0;
  std::vector<wxString> failures;
};

// Prints twice with one printer manager. After a cancelled correction there is no printer in
// memory, no print job and no printers.xml. After an accepted one all three are there, and left 1
// has been stored as X = 0 - 1 = -1.
TEST_F(CorrectionDialog, PaperPrinterTakesNewSettingsOnlyAfterTheDialogIsAccepted) {
  // The process id keeps the folders of test programs that run at the same time apart.
  const auto folder = std::filesystem::temp_directory_path() / ("ced-correction-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto printers = ced::CPrinterManager::create();
  printers->load(wxString::FromUTF8(folder.string()));
  CDialogSession session;
  ced::CPrintoutPrinter printer(session, *printers);

  printpage_test::whenModal<CPrintoutCorrectionDialog>(
      [](CPrintoutCorrectionDialog* shown) { shown->EndModal(wxID_CANCEL); });
  EXPECT_EQ(printer.print(&wizard, frame, *sheet, true, false, true), ced::CPrintoutPrinter::Result::Cancelled);
  EXPECT_EQ(printers->getPrinterCount(), 0);
  EXPECT_EQ(session.prints, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "printers.xml"));

  printpage_test::whenModal<CPrintoutCorrectionDialog>([](CPrintoutCorrectionDialog* shown) {
    shown->getLeftField()->SetValue("1");
    click(shown->getOkButton());
  });
  EXPECT_EQ(printer.print(&wizard, frame, *sheet, true, false, true), ced::CPrintoutPrinter::Result::Printed);
  ASSERT_EQ(printers->getPrinterCount(), 1);
  EXPECT_EQ(printers->getPrinter(0)->getName(), "Office");
  EXPECT_DOUBLE_EQ(printers->getPrinter(0)->getCorrectionX(), -1);
  EXPECT_EQ(session.prints, 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "printers.xml"));
  std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// Without a step to run, the session answers false, just as for a cancelled dialog, so the caller
// does not take over settings that nobody has seen. No window opens, which is why the wizard and
// the parent can be null.
TEST(PaperPrintSession, WithoutACorrectionStepNoSettingsAreTakenUnseen) {
  auto format = ced::CDocumentFormat::create();
  auto sheet = printpage_test::makeSheet(*format, {5});
  auto settings = ced::CPrinterInfo::create();
  ced::CWxPrintSession session(nullptr);
  EXPECT_FALSE(session.runCorrectionDialog(nullptr, nullptr, *sheet, *settings));
}

} // namespace

namespace {

TEST_F(CorrectionDialog, ViewTakesThePrintPreviewLookOfTheSkin) {
  CPrintoutCorrectionDialog* dialog = open();
  veko::P<ced::CSkinManager> skin = ced::CSkinManager::getInstance();
  const graphics::CGradient background = dialog->getView()->getBackgroundGradient();
  // The two colours are crossed: the view's gradient starts with the skin's end colour and ends
  // with its start colour. Pairing them by name would fail here.
  EXPECT_EQ(background.start, skin->getColour(ced::GradientPrintPreviewEnd));
  EXPECT_EQ(background.end, skin->getColour(ced::GradientPrintPreviewStart));
  EXPECT_EQ(background.kind, skin->getGradientStyle(ced::GradientStylePrintPreview));
  auto rulers = dialog->getView()->getRulerParam();
  EXPECT_EQ(rulers->getBackgroundColour(), skin->getColour(ced::RulerBackgroundPrintPreview));
  EXPECT_EQ(rulers->getTextColour(), skin->getColour(ced::RulerTextColorPrintPreview));
  dialog->Destroy();
}

} // namespace
