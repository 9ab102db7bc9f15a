/*
 * Prints a sheet into a PDF through cairo and checks the finished page as pixels, so that units,
 * scale and position are tested together. The test lays out two equal places, fills the second
 * with one colour and prints the sheet twice, without and with cut marks. Each run goes from the
 * printout through a wx drawing context into a PDF file, which the external program pdftoppm turns
 * into the image that is sampled.
 */
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
// wx/defs.h first: wx/dcgraph.h is empty without the toolkit's settings.
#include <wx/defs.h>
#include <wx/graphics.h>
#include <wx/dcgraph.h>
#include <wx/image.h>

#include "ced/print/CPrintout.h"
#include "graphics/elements/CDrawingElements.h"

namespace {

using ced::CSheetItemFormat;

class FillDesign : public ced::CPrintableDesign {
public:
  FillDesign(const CSheetItemFormat& place, const wxColour& colour)
      : format(CSheetItemFormat::NewInstance(place.getItemType())), document(graphics::CGraphicDocument::create()) {
    format->copyMeasures(place);
    // A new element starts with one reference; adoptRef takes that one over instead of adding a
    // second, which would never be released.
    veko::P<graphics::CGraphicRectangle> fill(
        new graphics::CGraphicRectangle({0, 0, place.getWidth(), place.getHeight()}, wxPen(colour), wxBrush(colour)),
        veko::adoptRef);
    document->addElement(fill.get());
  }
  CSheetItemFormat* getItemFormat() const override { return format.get(); }
  graphics::CGraphicDocument* getDocument() const override { return document.get(); }

private:
  veko::P<CSheetItemFormat> format;
  veko::P<graphics::CGraphicDocument> document;
};

// Prints one page of the printout into a PDF of 100 x 60 mm and turns it
// into pixels at 10 a millimetre with pdftoppm.
wxImage printToPdf(ced::CPrintout& printout, const std::filesystem::path& folder) {
  const auto pdf = folder / "page.pdf";
  // A PDF point is 1/72 inch, so 100 mm are 283.46 points. The surface keeps the fraction, while
  // the page size in whole pixels below is cut to 283 x 170.
  const double points = 72 / 25.4;
  cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 100 * points, 60 * points);
  cairo_t* cr = cairo_create(surface);
  {
    wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
    // The DC takes over the graphics context and has to end before cairo_show_page, while the
    // cairo context it draws on still exists; hence the inner block.
    wxGCDC dc(gc);
    printout.SetDC(&dc);
    printout.SetPPIPrinter(72, 72);
    const int width = static_cast<int>(100 * points), height = static_cast<int>(60 * points);
    printout.SetPageSizePixels(width, height);
    printout.SetPaperRectPixels(wxRect(0, 0, width, height));
    EXPECT_TRUE(printout.OnPrintPage(1));
    // The printout belongs to the caller and outlives this DC, so it must not keep the pointer.
    printout.SetDC(nullptr);
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing the surface writes the end of the PDF; pdftoppm could not read the file before that.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  // 254 pixels an inch are 10 a millimetre. With -singlefile the name gets no page number, so the
  // result is page.png.
  const std::string command =
      "pdftoppm -r 254 -png -singlefile '" + pdf.string() + "' '" + (folder / "page").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  wxImage image;
  EXPECT_TRUE(image.LoadFile(wxString::FromUTF8((folder / "page.png").string()), wxBITMAP_TYPE_PNG));
  return image;
}

bool near(const wxImage& image, int x, int y, const wxColour& colour) {
  return std::abs(image.GetRed(x, y) - colour.Red()) < 40 && std::abs(image.GetGreen(x, y) - colour.Green()) < 40 &&
         std::abs(image.GetBlue(x, y) - colour.Blue()) < 40;
}

TEST(CedPdfPrint, PlacesShowTheirDesignsAndMarksOnlyWhenAsked) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("cedfmt-pdf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto format = ced::CDocumentFormat::create();
  auto sheetFormat = format->getSheet(0);
  for (double left : {10.0, 55.0}) {
    auto place = sheetFormat->addItem(CSheetItemFormat::NewInstance(2).get());
    place->setWidth(30);
    place->setHeight(40);
    place->setLeftDistance(left);
    place->setTopDistance(10);
  }
  auto sheet = ced::CPrintoutSheet::create();
  sheet->setDocumentFormat(format.get());
  sheet->setSheetFormat(sheetFormat.get());
  veko::P<ced::CPrintableDesign> design(new FillDesign(*sheetFormat->getItem(1), *wxBLUE), veko::adoptRef);
  sheet->getItem(1)->setDesign(design.get());

  for (bool marks : {false, true}) {
    ced::CPrintout printout("pdf");
    printout.addSheet(sheet.get());
    printout.setCutMarks(marks);
    const wxImage page = printToPdf(printout, folder);
    ASSERT_TRUE(page.IsOk());
    ASSERT_NEAR(page.GetWidth(), 1000, 1);
    // The second place holds the design, the first stays blank.
    EXPECT_TRUE(near(page, 700, 300, *wxBLUE));
    EXPECT_TRUE(near(page, 250, 300, *wxWHITE));
    // The mark left of the second place's top-left corner: x 45 to 55 mm at y 10 mm.
    bool markSeen = false;
    // The mark is thin and may land slightly beside row 100, so seven rows are searched at x 500,
    // the middle of 450 to 550.
    for (int y = 97; y <= 103; ++y) markSeen = markSeen || !near(page, 500, y, *wxWHITE);
    EXPECT_EQ(markSeen, marks);
    if (const char* shots = std::getenv("BRINDLEX_SCREENSHOTS"); shots && marks) {
      std::filesystem::create_directories(shots);
      page.SaveFile(wxString::FromUTF8((std::filesystem::path(shots) / "printed-pdf-cut-marks.png").string()),
                    wxBITMAP_TYPE_PNG);
    }
  }
  std::filesystem::remove_all(folder);
}

} // namespace
