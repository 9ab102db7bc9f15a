#pragma once

#include <string>

#include <wx/string.h>

namespace ced {

// The PDF file that the stand-alone program's --print-to names: every sheet
// printed in one run goes into it, a page each in the order printed. A
// print is made in memory; its pages then join the pages printed before,
// and the whole file is put in place at once, so that it always holds
// every page printed so far and never a part of one. The run's first print
// replaces a file left by an earlier run. What was written, or why not
// (the file and the system's cause), is told on stderr.
class CPrintFile {
public:
  explicit CPrintFile(const wxString& path);

  // The absolute path of the file.
  const wxString& getPath() const { return path; }
  int getPageCount() const { return pages; }

  // Adds the pages of the print, a PDF; none (a cancelled print) adds
  // nothing. False, with the file and the cause in error, when the file
  // could not be written: it then stays as it was.
  bool addPrint(const std::string& print, wxString& error);

  // A line on stderr under the program's name.
  static void tell(const wxString& text);

private:
  wxString path;
  int pages = 0;
};

} // namespace ced
