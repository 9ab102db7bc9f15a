// Printing through GTK's print operation into a PDF file, the way a print
// to a PDF file chosen in the print dialog goes, and the pages the dialog's
// settings choose. The print dialog itself is never shown here: it waits
// for printers that a test machine does not have.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <wx/gtk/print.h>
#include <wx/image.h>

#include "ced/print/CPrintout.h"
#include "ced/print/CPrintoutPrinter.h"
#include "ced/print/GtkPrinting.h"
#include "printpage/PrintPageSupport.h"

namespace {

namespace fs = std::filesystem;

struct SGtkPrintFolder {
  SGtkPrintFolder() {
    path = fs::temp_directory_path() / ("ced-gtkprint-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~SGtkPrintFolder() { fs::remove_all(path); }
  fs::path path;
  static inline int next = 0;
};

// The PDF's page (from 1) as pixels at 10 a millimetre.
wxImage gtkPdfPage(const fs::path& pdf, int page) {
  const fs::path png = pdf.parent_path() / ("page-" + std::to_string(page));
  const std::string command = "pdftoppm -r 254 -png -singlefile -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " '" + pdf.string() + "' '" + png.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  wxImage image;
  image.LoadFile(wxString::FromUTF8(png.string() + ".png"), wxBITMAP_TYPE_PNG);
  return image;
}

int gtkPdfPageCount(const fs::path& pdf) {
  const fs::path info = pdf.parent_path() / "info.txt";
  const std::string command = "pdfinfo '" + pdf.string() + "' > '" + info.string() + "'";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(info);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}

bool nearColour(const wxImage& image, int x, int y, const wxColour& colour) {
  return std::abs(image.GetRed(x, y) - colour.Red()) < 40 && std::abs(image.GetGreen(x, y) - colour.Green()) < 40 &&
         std::abs(image.GetBlue(x, y) - colour.Blue()) < 40;
}

// A session into a file whose failures are kept, not shown.
struct CRecordingSession : ced::CWxPrintSession {
  CRecordingSession() : CWxPrintSession(nullptr) {}
  void reportFailure(wxWindow*, const wxString& message) override { told = message.utf8_string(); }
  std::string told;
};

// An A4 sheet with a disc place at (10, 10) holding a design of one colour.
struct SGtkColouredSheet {
  explicit SGtkColouredSheet(const wxColour& colour) {
    format = ced::CDocumentFormat::create();
    sheet = printpage_test::makeSheet(*format, {5});
    design = printpage_test::colourDesign(*sheet->getItem(0)->getPlace(), colour);
    sheet->getItem(0)->setDesign(design.get());
  }
  veko::P<ced::CDocumentFormat> format;
  veko::P<ced::CPrintoutSheet> sheet;
  veko::P<ced::CPrintableDesign> design;
};

TEST(CedGtkPrint, APrintToAPdfFileHasEverySheetOnItsPaper) {
  SGtkPrintFolder folder;
  SGtkColouredSheet red(*wxRED), blue(*wxBLUE);
  ced::CPrintout printout("sheets");
  printout.addSheet(red.sheet.get());
  printout.addSheet(blue.sheet.get());
  wxPrintDialogData data;
  const fs::path pdf = folder.path / "sheets.pdf";
  ced::gtkprint::presetPdfFile(data, wxString::FromUTF8(pdf.string()));
  wxString error;
  ASSERT_TRUE(ced::gtkprint::print(printout, data, error)) << error.utf8_string();
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(pdf.string() + ".part"));
  EXPECT_EQ(gtkPdfPageCount(pdf), 2);
  const wxImage first = gtkPdfPage(pdf, 1), second = gtkPdfPage(pdf, 2);
  ASSERT_TRUE(first.IsOk());
  // A4 at 10 pixels a millimetre; the disc's ring 20 mm right of its place's left edge.
  EXPECT_NEAR(first.GetWidth(), 2100, 2);
  EXPECT_NEAR(first.GetHeight(), 2970, 2);
  EXPECT_TRUE(nearColour(first, 300, 685, *wxRED));
  EXPECT_TRUE(nearColour(first, 1500, 1500, *wxWHITE));
  ASSERT_TRUE(second.IsOk());
  EXPECT_TRUE(nearColour(second, 300, 685, *wxBLUE));
  if (const char* shots = std::getenv("BRINDLEX_SCREENSHOTS")) {
    fs::create_directories(shots);
    first.SaveFile(wxString::FromUTF8((fs::path(shots) / "printed-gtk-pdf-sheet.png").string()), wxBITMAP_TYPE_PNG);
  }
}

TEST(CedGtkPrint, ThePrintoutPrinterPrintsIntoTheSessionsFileAndTellsWhyItCouldNot) {
  SGtkPrintFolder folder;
  SGtkColouredSheet green(wxColour(0, 160, 0));
  auto printers = ced::CPrinterManager::create();
  printers->load(wxString::FromUTF8(folder.path.string()));
  ced::CWxPrintSession session(nullptr);
  const fs::path pdf = folder.path / "printed.pdf";
  session.setTargetFile(wxString::FromUTF8(pdf.string()));
  ced::CPrintoutPrinter printer(session, *printers);
  EXPECT_EQ(printer.print(nullptr, nullptr, *green.sheet, false, false, true), ced::CPrintoutPrinter::Result::Printed);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(nearColour(gtkPdfPage(pdf, 1), 300, 685, wxColour(0, 160, 0)));

  // A folder that does not exist: the print fails and GTK's reason is kept.
  CRecordingSession failing;
  failing.setTargetFile(wxString::FromUTF8((folder.path / "missing" / "printed.pdf").string()));
  ced::CPrintoutPrinter refused(failing, *printers);
  EXPECT_EQ(refused.print(nullptr, nullptr, *green.sheet, false, false, true), ced::CPrintoutPrinter::Result::Failed);
  EXPECT_EQ(failing.told.rfind("The sheet could not be printed.\n\n", 0), 0u) << failing.told;
  EXPECT_GT(failing.told.size(), std::string("The sheet could not be printed.\n\n").size());
}

// The prints of one session join its file, a page each in print order; a
// file that cannot take the next print stays as it was and the failure
// names it with the cause.
TEST(CedGtkPrint, TheSessionsPrintsJoinItsFileInPrintOrder) {
  SGtkPrintFolder folder;
  auto printers = ced::CPrinterManager::create();
  printers->load(wxString::FromUTF8(folder.path.string()));
  CRecordingSession session;
  const fs::path pdf = folder.path / "run.pdf";
  // What an earlier run left is replaced by the first print.
  std::ofstream(pdf) << "an earlier run";
  session.setTargetFile(wxString::FromUTF8(pdf.string()));
  ced::CPrintoutPrinter printer(session, *printers);
  const wxColour colours[] = {wxColour(0, 160, 0), *wxRED, *wxBLUE};
  for (const wxColour& colour : colours) {
    SGtkColouredSheet sheet(colour);
    ASSERT_EQ(printer.print(nullptr, nullptr, *sheet.sheet, false, false, true), ced::CPrintoutPrinter::Result::Printed)
        << session.told;
  }
  ASSERT_EQ(gtkPdfPageCount(pdf), 3);
  for (int page = 1; page <= 3; ++page)
    EXPECT_TRUE(nearColour(gtkPdfPage(pdf, page), 300, 685, colours[page - 1])) << "page " << page;
  EXPECT_FALSE(fs::exists(pdf.string() + ".sheet"));
  EXPECT_FALSE(fs::exists(pdf.string() + ".part"));

  // The file turned into something no PDF reader takes: the print fails and
  // leaves it alone.
  std::ofstream(pdf, std::ios::trunc) << "no PDF";
  SGtkColouredSheet fourth(*wxBLACK);
  EXPECT_EQ(printer.print(nullptr, nullptr, *fourth.sheet, false, false, true), ced::CPrintoutPrinter::Result::Failed);
  EXPECT_NE(session.told.find("The file " + pdf.string() + " could not be written: "), std::string::npos)
      << session.told;
  std::ifstream in(pdf);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "no PDF");
  EXPECT_FALSE(fs::exists(pdf.string() + ".sheet"));

  // A folder in the file's place takes no first print either.
  CRecordingSession other;
  const fs::path folderInTheWay = folder.path / "taken.pdf";
  fs::create_directories(folderInTheWay);
  other.setTargetFile(wxString::FromUTF8(folderInTheWay.string()));
  ced::CPrintoutPrinter refused(other, *printers);
  EXPECT_EQ(refused.print(nullptr, nullptr, *fourth.sheet, false, false, true), ced::CPrintoutPrinter::Result::Failed);
  EXPECT_NE(other.told.find("The file '" + folderInTheWay.string() + "' is no regular file"), std::string::npos)
      << other.told;
}

TEST(CedGtkPrint, TheDialogsPageChoiceIsClippedToThePrintout) {
  GtkPrintSettings* settings = gtk_print_settings_new();
  struct Case {
    GtkPrintPages pages;
    std::vector<GtkPageRange> ranges;
    std::vector<int> chosen;
  };
  for (const Case& c : {Case{GTK_PRINT_PAGES_ALL, {}, {1, 2, 3}}, Case{GTK_PRINT_PAGES_CURRENT, {}, {1}},
                        Case{GTK_PRINT_PAGES_RANGES, {{1, 1}}, {2}}, Case{GTK_PRINT_PAGES_RANGES, {{0, 9}}, {1, 2, 3}},
                        Case{GTK_PRINT_PAGES_RANGES, {{2, 2}, {0, 0}, {2, 2}}, {3, 1}},
                        Case{GTK_PRINT_PAGES_RANGES, {{5, 7}}, {}}}) {
    gtk_print_settings_set_print_pages(settings, c.pages);
    if (!c.ranges.empty())
      gtk_print_settings_set_page_ranges(settings, const_cast<GtkPageRange*>(c.ranges.data()),
                                         static_cast<gint>(c.ranges.size()));
    EXPECT_EQ(ced::gtkprint::chosenPages(settings, 3, 1), c.chosen) << c.pages;
  }
  g_object_unref(settings);
}

TEST(CedGtkPrint, AFileTargetIsAPdfOfGtksFilePrinterAndOtherFormatsAreNot) {
  wxPrintDialogData data;
  ced::gtkprint::presetPdfFile(data, "/tmp/some where/out.pdf");
  auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetPrintData().GetNativeData());
  ASSERT_NE(native, nullptr);
  GtkPrintSettings* settings = native->GetPrintConfig();
  EXPECT_EQ(ced::gtkprint::pdfFileOf(settings), "/tmp/some where/out.pdf");
  EXPECT_EQ(gtk_print_settings_get_print_pages(settings), GTK_PRINT_PAGES_ALL);
  EXPECT_EQ(data.GetPrintData().GetPrinterName(), "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "ps");
  EXPECT_EQ(ced::gtkprint::pdfFileOf(settings), "");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, nullptr);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  EXPECT_EQ(ced::gtkprint::pdfFileOf(settings), "");
}

} // namespace
