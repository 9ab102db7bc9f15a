#pragma once

#include <string>
#include <vector>

#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/string.h>

class wxWindow;

typedef struct _GtkPrintSettings GtkPrintSettings;

// Printing on GTK without wx's printer object: wx's GTK printer shows its
// dialog as a print operation of its own, before the printout exists, so the
// dialog knows no pages and the print that follows is a second operation
// that loses what the dialog chose. Here the dialog only chooses, and one
// GtkPrintOperation prints the printout's pages with wx's printer DC.
namespace ced::gtkprint {

// GTK's print dialog over the data (orientation, paper, copies); after OK the
// data holds the chosen printer, its settings and the pages. False when
// cancelled.
bool runPrintDialog(wxWindow* parent, wxPrintDialogData& data);

// Sets the data up for a print into the PDF file at path, as the dialog's
// "Print to File" with the PDF format does.
void presetPdfFile(wxPrintDialogData& data, const wxString& path);

// The PDF file the settings print into, or empty when they name a printer.
wxString pdfFileOf(GtkPrintSettings* settings);

// The 1-based pages of a printout of count pages that the settings choose:
// all, the current one, or the ranges clipped to the printout.
std::vector<int> chosenPages(GtkPrintSettings* settings, int count, int current);

// Prints the printout with the data's settings: exported into the PDF file
// they name (written whole or not at all), else on their printer. With pdf
// given, an export's bytes go there instead of into the file (none for a
// cancelled print). False with the reason in error when nothing was
// printed; a cancel is no failure.
bool print(wxPrintout& printout, wxPrintDialogData& data, wxString& error, std::string* pdf = nullptr);

// "The file <path> could not be written: <cause>".
wxString notWrittenText(const wxString& path, const wxString& cause);

// Puts the bytes in place of the file at path, whole or not at all. False
// with error naming the file and the system's cause ("No space left on
// device") when it could not be written.
bool writeFile(const wxString& path, const std::string& bytes, wxString& error);

} // namespace ced::gtkprint
