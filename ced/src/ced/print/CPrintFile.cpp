#include "ced/print/CPrintFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <wx/app.h>
#include <wx/filename.h>

#include "ced/format/Localized.h"

namespace ced {

namespace {

namespace fs = std::filesystem;

fs::path pathOf(const wxString& text) { return fs::path(text.utf8_string()); }

wxString filledIn(wxString text, const wxString& file, const wxString& cause) {
  text.Replace("%FILE%", file);
  text.Replace("%MSG%", cause);
  return text;
}

// A PDF read with its warnings kept off stderr: the files are our own.
void read(QPDF& pdf, const fs::path& file) {
  pdf.setSuppressWarnings(true);
  pdf.processFile(file.c_str());
}

wxString pagesText(int count) {
  if (count == 1) return localized("ced.CPrintFile.OnePage", "1 page");
  wxString text = localized("ced.CPrintFile.Pages", "%COUNT% pages");
  text.Replace("%COUNT%", wxString::Format("%d", count));
  return text;
}

int pageCount(QPDF& pdf) { return static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size()); }

} // namespace

CPrintFile::CPrintFile(const wxString& file)
    : path(wxFileName(file).GetAbsolutePath()), printPath(path + ".sheet") {}

bool CPrintFile::addPrint(wxString& error) {
  const fs::path target = pathOf(path), print = pathOf(printPath);
  std::error_code ignored;
  if (!fs::exists(print, ignored)) return true;
  const fs::path partial = target.string() + ".part";
  int added = 0;
  try {
    QPDF sheet;
    read(sheet, print);
    added = pageCount(sheet);
    // A file removed since the last print starts again with this one.
    if (pages > 0 && fs::exists(target)) {
      QPDF whole;
      read(whole, target);
      QPDFPageDocumentHelper wholePages(whole);
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(sheet).getAllPages()) wholePages.addPage(page, false);
      QPDFWriter writer(whole, partial.c_str());
      writer.write();
      fs::rename(partial, target);
      fs::remove(print);
      pages += added;
    } else {
      fs::rename(print, target);
      pages = added;
    }
  } catch (const std::exception& e) {
    fs::remove(partial, ignored);
    fs::remove(print, ignored);
    error = filledIn(localized("ced.CPrintFile.NotWritten", "The file %FILE% could not be written: %MSG%"), path,
                     wxString::FromUTF8(e.what()));
    tell(error);
    return false;
  }
  wxString written = localized("ced.CPrintFile.Written", "printed %COUNT% into %FILE%, which now holds %TOTAL%");
  written.Replace("%COUNT%", pagesText(added));
  written.Replace("%FILE%", path);
  written.Replace("%TOTAL%", pagesText(pages));
  tell(written);
  return true;
}

void CPrintFile::tell(const wxString& text) {
  const wxString program = wxTheApp && wxTheApp->argc > 0 ? wxFileName(wxTheApp->argv[0]).GetFullName() : "covereditor";
  std::fprintf(stderr, "%s: %s\n", program.utf8_str().data(), text.utf8_str().data());
  std::fflush(stderr);
}

} // namespace ced
