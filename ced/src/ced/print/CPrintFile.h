#pragma once

#include <wx/string.h>

namespace ced {

// The PDF file that the stand-alone program's --print-to names: every sheet
// printed in one run goes into it, a page each in the order printed. A
// print is written to a file of its own beside it first; its pages then
// join the pages printed before, and the whole file is put in place at
// once, so that it always holds every page printed so far and never a part
// of one. The run's first print replaces a file left by an earlier run.
// What was written, or why not, is told on stderr.
class CPrintFile {
public:
  explicit CPrintFile(const wxString& path);

  // The absolute path of the file.
  const wxString& getPath() const { return path; }
  // Where a print goes before its pages join the file.
  const wxString& getPrintPath() const { return printPath; }
  int getPageCount() const { return pages; }

  // Adds the pages of the print written to getPrintPath(); none there (a
  // cancelled print) adds nothing. False, with the file and the cause in
  // error, when the file could not be written: it then stays as it was.
  bool addPrint(wxString& error);

  // A line on stderr under the program's name.
  static void tell(const wxString& text);

private:
  wxString path;
  wxString printPath;
  int pages = 0;
};

} // namespace ced
