/*
 * Tests printing from the arithmetic of dots up to the whole run with its dialogs. The geometry
 * tests check plain numbers. The page tests print a small sheet into a bitmap at 10 pixels a
 * millimetre and sample single points. The printer tests replace dialogs and printer with a fake
 * session that gives set answers and records what it was handed, while a real printer list in a
 * temporary folder shows what gets stored.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ced/print/CPrintout.h"
#include "ced/print/CPrintoutGenerator.h"
#include "ced/print/CPrintoutPrinter.h"
#include "ced/print/PrintGeometry.h"
#include "graphics/elements/CDrawingElements.h"

namespace {

using ced::CPrintableDesign;
using ced::CPrintout;
using ced::CSheetItemFormat;

TEST(CedPrintGeometry, DotsAndReductions) {
  // The factor is 1 / 25.4, inches in a millimetre. At 600 dots an inch this gives 23.622 dots a
  // millimetre, so 121 mm are 2858.27 dots, cut to 2858 below.
  EXPECT_DOUBLE_EQ(ced::dotsPerMillimetre(600), 600 * 0.03937007874015748);
  const double k600 = ced::dotsPerMillimetre(600);
  EXPECT_EQ(static_cast<int>(121 * k600), 2858);
  const uint64_t plenty = uint64_t(1) << 40;
  EXPECT_EQ(ced::findReduction(121 * k600, 121 * k600, plenty), 1);
  const double k2400 = ced::dotsPerMillimetre(2400);
  // 273 x 183 mm at 2400 dots an inch are about 25795 x 17291 dots. That is reduced by 4 even with
  // plenty of memory; the smaller budget in the next check must reduce it further.
  EXPECT_EQ(ced::findReduction(273 * k2400, 183 * k2400, plenty), 4);
  EXPECT_GT(ced::findReduction(273 * k2400, 183 * k2400, 50 * 1024 * 1024), 4);
  // No memory at all still ends.
  EXPECT_GE(ced::findReduction(273 * k2400, 183 * k2400, 0), 4);
}

TEST(CedPrintGeometry, CorrectionMovesThePaper) {
  const double k = ced::dotsPerMillimetre(600);
  // The top-left corner moves by 1.5 * 23.622 = 35.43 and -2 * 23.622 = -47.24 dots, cut to 35 and
  // -47. The size makes up for it so that the far edges stay: 4960 - 35.43 = 4924.57 gives 4924,
  // and 7016 + 47.24 = 7063.24 gives 7063.
  const wxRect moved = ced::correctPaperRect(wxRect(0, 0, 4960, 7016), 1.5, -2, k, k);
  EXPECT_EQ(moved, wxRect(35, -47, 4924, 7063));
  // A tiny correction has to count as none. Otherwise the width 5 - 0.0012 would be cut to 4 and
  // the paper would lose a dot.
  EXPECT_EQ(ced::correctPaperRect(wxRect(3, 4, 5, 6), 0.00005, 0, k, k), wxRect(3, 4, 5, 6));
}

// A design filling its place with one colour.
class ColourDesign : public CPrintableDesign {
public:
  ColourDesign(CSheetItemFormat* place, const wxColour& colour)
      : format(CSheetItemFormat::NewInstance(place->getItemType())), document(graphics::CGraphicDocument::create()) {
    format->copyMeasures(*place);
    // The colour reaches past the place by the overlap on all four sides: the corner moves out by
    // o and each length grows by 2 * o. What must not show is left to the printing to cut off.
    const double o = place->getBackgroundOverlap();
    veko::P<graphics::CGraphicRectangle> fill(
        new graphics::CGraphicRectangle({-o, -o, place->getWidth() + 2 * o, place->getHeight() + 2 * o},
                                        wxPen(colour), wxBrush(colour)),
        veko::adoptRef);
    document->addElement(fill.get());
  }
  CSheetItemFormat* getItemFormat() const override { return format.get(); }
  graphics::CGraphicDocument* getDocument() const override { return document.get(); }

private:
  veko::P<CSheetItemFormat> format;
  veko::P<graphics::CGraphicDocument> document;
};

// A 100 x 60 mm sheet with a booklet place of 30 x 40 at (10, 10) and a
// disc place of 40 mm at (55, 10), printed at 10 pixels a millimetre.
struct PrintedSheet {
  // The places are added to the sheet format before the printout sheet receives it, because that
  // is when the sheet makes its items. The booklet becomes item 0 and the disc item 1, the numbers
  // that design takes.
  PrintedSheet() {
    format = ced::CDocumentFormat::create();
    auto sheet = format->getSheet(0);
    sheet->setWidth(100);
    sheet->setHeight(60);
    auto booklet = sheet->addItem(CSheetItemFormat::NewInstance(1).get());
    booklet->setWidth(30);
    booklet->setHeight(40);
    booklet->setLeftDistance(10);
    booklet->setTopDistance(10);
    auto disc = sheet->addItem(CSheetItemFormat::NewInstance(5).get());
    disc->setWidth(40);
    disc->setHeight(40);
    disc->setInnerDiameter(10);
    disc->setLeftDistance(55);
    disc->setTopDistance(10);
    printoutSheet = ced::CPrintoutSheet::create();
    printoutSheet->setDocumentFormat(format.get());
    printoutSheet->setSheetFormat(sheet.get());
  }

  // Fills the given place with a design made to its measures. The list keeps a reference for the
  // life of the fixture, so the design outlasts this call in any case.
  void design(int place, const wxColour& colour) {
    designs.emplace_back(new ColourDesign(printoutSheet->getItem(place)->getPlace().get(), colour), veko::adoptRef);
    printoutSheet->getItem(place)->setDesign(designs.back().get());
  }

  // Prints page 1 into a bitmap and returns it as an image. At 254 dots an inch a millimetre is
  // exactly 10 pixels, so 100 x 60 mm fill 1000 x 600 and sheet positions turn into pixels by
  // multiplying by 10.
  wxImage print(bool cutMarks, const graphics::CPointD& correction = {}) {
    wxBitmap page(1000, 600);
    {
      wxMemoryDC dc(page);
      // A new bitmap has no defined content; without this the checks for blank paper would mean
      // nothing.
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      CPrintout printout("test");
      printout.addSheet(printoutSheet.get());
      printout.setCutMarks(cutMarks);
      printout.setCorrection(correction);
      printout.SetDC(&dc);
      printout.SetPPIPrinter(254, 254);
      printout.SetPaperRectPixels(wxRect(0, 0, 1000, 600));
      EXPECT_TRUE(printout.OnPrintPage(1));
      // Read here because the printout ends with the block.
      reduction = printout.getLastReduction();
      // The bitmap must be released from the DC before it is converted; on some platforms its
      // pixels cannot be read while it is selected.
      dc.SelectObject(wxNullBitmap);
    }
    return page.ConvertToImage();
  }

  veko::P<ced::CDocumentFormat> format;
  veko::P<ced::CPrintoutSheet> printoutSheet;
  std::vector<veko::P<CPrintableDesign>> designs;
  int reduction = 0;
};

wxColour pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(CedPrintout, PagesAreTheSheets) {
  PrintedSheet printed;
  CPrintout printout("pages");
  // The same sheet added twice counts as two pages. Page numbers start at 1, so 0 and 3 lie just
  // outside the range.
  printout.addSheet(printed.printoutSheet.get());
  printout.addSheet(printed.printoutSheet.get());
  int minPage = 0, maxPage = 0, firstPage = 0, lastPage = 0;
  printout.GetPageInfo(&minPage, &maxPage, &firstPage, &lastPage);
  EXPECT_EQ(minPage, 1);
  EXPECT_EQ(firstPage, 1);
  EXPECT_EQ(maxPage, 2);
  EXPECT_EQ(lastPage, 2);
  EXPECT_FALSE(printout.HasPage(0));
  EXPECT_TRUE(printout.HasPage(2));
  EXPECT_FALSE(printout.HasPage(3));
}

TEST(CedPrintout, DesignsPrintAtTheirPlacesThroughTheirMasks) {
  PrintedSheet printed;
  // Item 1 is the disc, centred at (75, 30) mm with radius 20 and a hole of radius 5. Pixel (600,
  // 300) lies 15 mm from the centre and so on the ring, (750, 300) is the centre itself, and (560,
  // 110) is about 27 mm away, outside the circle.
  printed.design(1, *wxRED);
  const wxImage page = printed.print(false);
  EXPECT_EQ(printed.reduction, 1);
  // The disc at (55..95, 10..50): its ring is red, its hole and the empty
  // booklet place stay white.
  EXPECT_EQ(pixel(page, 600, 300), *wxRED);
  EXPECT_EQ(pixel(page, 750, 300), *wxWHITE);
  EXPECT_EQ(pixel(page, 250, 300), *wxWHITE);
  // Outside the disc's circle, inside its square.
  EXPECT_EQ(pixel(page, 560, 110), *wxWHITE);
  if (const char* shots = std::getenv("BRINDLEX_SCREENSHOTS")) {
    std::filesystem::create_directories(shots);
    page.SaveFile(wxString::FromUTF8((std::filesystem::path(shots) / "printed-page.png").string()), wxBITMAP_TYPE_PNG);
  }
}

TEST(CedPrintout, CutMarksOnlyWhenAsked) {
  PrintedSheet printed;
  printed.design(0, *wxBLUE);
  // The mark left of the booklet's top-left corner runs from x 0 to 10 mm at y 10 mm.
  for (bool marks : {false, true}) {
    const wxImage page = printed.print(marks);
    EXPECT_EQ(pixel(page, 250, 300), *wxBLUE);
    // Pixel (50, 100) is the middle of that mark. The design has to print in both runs, which the
    // check above makes sure of.
    EXPECT_EQ(pixel(page, 50, 100) != *wxWHITE, marks) << marks;
  }
}

TEST(CedPrintout, CorrectionShiftsTheDesigns) {
  PrintedSheet printed;
  printed.design(0, *wxBLUE);
  // 2 mm right and 3 mm up: the booklet's left edge moves from 100 to 120 pixels.
  const wxImage page = printed.print(false, {2, -3});
  EXPECT_EQ(pixel(page, 110, 300), *wxWHITE);
  EXPECT_EQ(pixel(page, 125, 300), *wxBLUE);
  // The bottom edge moves up from 500 to 470 pixels, so 475 is now blank and 465 still coloured.
  EXPECT_EQ(pixel(page, 250, 475), *wxWHITE);
  EXPECT_EQ(pixel(page, 250, 465), *wxBLUE);
}

// Answers of the dialogs and the printer; remembers what printing saw.
class FakeSession : public ced::IPrintSession {
public:
  bool runPrintDialog(wxWindow*, wxPrintDialogData& data) override {
    ++printDialogs;
    // The presets are recorded before the cancel check, so a cancelled run can be tested for them
    // too. The name and the copies are filled in only when the dialog is accepted, as a user would
    // do it.
    presetOrientation = data.GetPrintData().GetOrientation();
    presetPaper = data.GetPrintData().GetPaperId();
    presetColour = data.GetPrintData().GetColour();
    if (cancelPrintDialog) return false;
    data.GetPrintData().SetPrinterName("Office");
    data.SetNoCopies(copies);
    return true;
  }
  bool print(wxPrintout& printout, wxPrintDialogData& data) override {
    // The printout must be a CPrintout; with any other kind the cast throws and the test fails.
    // What is needed is copied now, since the printout need not exist after printing.
    auto& pages = dynamic_cast<CPrintout&>(printout);
    printedCopies = data.GetNoCopies();
    printedPages = pages.getPageCount();
    if (printedPages) printedPlaces = description(*pages.getPage(0));
    printedCorrection = pages.getCorrection();
    return printSucceeds;
  }
  bool runCorrectionDialog(ced::IWizard*, wxWindow*, ced::CPrintoutSheet&, ced::CPrinterInfo& settings) override {
    ++correctionDialogs;
    // The values are written even when the dialog is then declined, so a test can see whether
    // rejected settings reach the list.
    settings.setCorrectionX(1.5);
    settings.setCorrectionY(-2);
    return acceptCorrection;
  }
  void reportFailure(wxWindow*, const wxString& message) override { failures.push_back(message.ToStdString()); }

  static std::string description(const ced::CPrintoutSheet& sheet) {
    std::string text;
    // One letter a place, in order: "D" for a design and "-" for an empty place, as in "DD--".
    for (int i = 0; i < sheet.getItemCount(); ++i) text += sheet.getItem(i)->isEmpty() ? "-" : "D";
    return text;
  }

  bool cancelPrintDialog = false;
  bool acceptCorrection = true;
  bool printSucceeds = true;
  int copies = 1;
  int printDialogs = 0, correctionDialogs = 0;
  int presetOrientation = 0, presetPaper = 0;
  bool presetColour = false;
  // -1 stands for a printer that was not called, which differs from a printout with 0 pages.
  int printedCopies = -1, printedPages = -1;
  std::string printedPlaces;
  graphics::CPointD printedCorrection{-99, -99};
  std::vector<std::string> failures;
};

struct PrinterFixture {
  PrinterFixture() {
    folder = std::filesystem::temp_directory_path() / ("cedfmt-printing-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    printers = ced::CPrinterManager::create();
    // The folder is empty, so the list starts without printers; loading it also settles where a
    // save goes.
    printers->load(wxString::FromUTF8(folder.string()));
    format = ced::CDocumentFormat::create();
    auto sheetFormat = format->getSheet(0);
    // These two values should come back as the presets of the print dialog and in newly stored
    // settings.
    sheetFormat->setOrientation(2);
    sheetFormat->setPaperId(1);
    for (int i = 0; i < 4; ++i) sheetFormat->addItem(CSheetItemFormat::NewInstance(5).get());
    sheet = ced::CPrintoutSheet::create();
    sheet->setDocumentFormat(format.get());
    sheet->setSheetFormat(sheetFormat.get());
    // Only the first of the four disc places gets a design, which leaves room for copies on the
    // same sheet.
    design = veko::P<CPrintableDesign>(new ColourDesign(sheetFormat->getItem(0).get(), *wxRED), veko::adoptRef);
    sheet->getItem(0)->setDesign(design.get());
  }
  ~PrinterFixture() { std::filesystem::remove_all(folder); }
  bool saved() const { return std::filesystem::exists(folder / "printers.xml"); }
  ced::CPrintoutPrinter::Result print(bool useCorrection) {
    ced::CPrintoutPrinter printer(session, *printers);
    return printer.print(nullptr, nullptr, *sheet, useCorrection, false, true);
  }

  std::filesystem::path folder;
  FakeSession session;
  veko::P<ced::CPrinterManager> printers;
  veko::P<ced::CDocumentFormat> format;
  veko::P<ced::CPrintoutSheet> sheet;
  veko::P<CPrintableDesign> design;
  static inline int counter = 0;
};

using Result = ced::CPrintoutPrinter::Result;

TEST(CedPrintoutPrinter, CancelledPrintDialogPrintsAndSavesNothing) {
  PrinterFixture f;
  f.session.cancelPrintDialog = true;
  EXPECT_EQ(f.print(true), Result::Cancelled);
  EXPECT_EQ(f.session.presetOrientation, 2);
  EXPECT_EQ(f.session.presetPaper, 1);
  EXPECT_TRUE(f.session.presetColour);
  EXPECT_EQ(f.session.printedPages, -1);
  EXPECT_EQ(f.session.correctionDialogs, 0);
  EXPECT_FALSE(f.saved());
}

TEST(CedPrintoutPrinter, CopiesAreLaidOutAndThePrinterAskedForOne) {
  PrinterFixture f;
  f.session.copies = 2;
  EXPECT_EQ(f.print(false), Result::Printed);
  // Two copies become two places on one sheet. Passing the 2 on to the printer as well would print
  // four discs.
  EXPECT_EQ(f.session.printedCopies, 1);
  EXPECT_EQ(f.session.printedPages, 1);
  EXPECT_EQ(f.session.printedPlaces, "DD--");
  EXPECT_EQ(f.session.correctionDialogs, 0);
}

TEST(CedPrintoutPrinter, NewSettingsJoinOnlyAfterTheCorrectionIsAccepted) {
  PrinterFixture f;
  // The first run declines the correction and must leave neither a list entry nor a file. The
  // second run uses the same fixture and accepts, so the single entry found afterwards can only
  // come from there.
  f.session.acceptCorrection = false;
  EXPECT_EQ(f.print(true), Result::Cancelled);
  EXPECT_EQ(f.session.printedPages, -1);
  EXPECT_EQ(f.printers->getPrinterCount(), 0);
  EXPECT_FALSE(f.saved());

  f.session.acceptCorrection = true;
  EXPECT_EQ(f.print(true), Result::Printed);
  ASSERT_EQ(f.printers->getPrinterCount(), 1);
  auto settings = f.printers->getPrinter(0);
  EXPECT_EQ(settings->getName(), "Office");
  EXPECT_EQ(settings->getPaperId(), 1);
  EXPECT_EQ(settings->getOrientation(), 2);
  EXPECT_TRUE(settings->getShowCorrectionDialog());
  EXPECT_TRUE(f.saved());
  EXPECT_DOUBLE_EQ(f.session.printedCorrection.x, 1.5);
  EXPECT_DOUBLE_EQ(f.session.printedCorrection.y, -2);
}

TEST(CedPrintoutPrinter, StoredCorrectionIsUsedWithoutAsking) {
  PrinterFixture f;
  auto settings = ced::CPrinterInfo::create();
  // The lower-case name must still match "Office" from the dialog. Paper and orientation equal
  // those of the sheet, as all three decide which entry is used.
  settings->setName("office");
  settings->setPaperId(1);
  settings->setOrientation(2);
  settings->setCorrectionX(-1);
  settings->setCorrectionY(3);
  f.printers->addPrinter(settings.get());
  EXPECT_EQ(f.print(true), Result::Printed);
  // The stored entry does not ask for the dialog, so its correction goes straight to the printout
  // and no file is written.
  EXPECT_EQ(f.session.correctionDialogs, 0);
  EXPECT_DOUBLE_EQ(f.session.printedCorrection.x, -1);
  EXPECT_DOUBLE_EQ(f.session.printedCorrection.y, 3);
  EXPECT_FALSE(f.saved());
}

TEST(CedPrintoutPrinter, FailedPrintingIsTold) {
  PrinterFixture f;
  f.session.printSucceeds = false;
  EXPECT_EQ(f.print(false), Result::Failed);
  // The failure must be reported once, not merely returned as a result.
  ASSERT_EQ(f.session.failures.size(), 1u);
  EXPECT_EQ(f.session.failures[0], "The sheet could not be printed.");
}

} // namespace
