#pragma once

#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

#include "ced/print/CPrinterInfo.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace ced {

// The print corrections of printers.xml in the user data folder, in the
// order read and then added; lookups find the first match.
class CPrinterManager : public veko::CObject {
public:
  static CPrinterManager* getInstance();
  static veko::P<CPrinterManager> create();

  // Keeps the file name whether or not the file exists, so save makes it.
  void load(const wxString& userDataFolder);
  // False when the file is no XML; nothing is read then.
  bool loadFile(const wxString& path);

  int getPrinterCount() const { return static_cast<int>(printers.size()); }
  veko::P<CPrinterInfo> getPrinter(int index) const;
  // Name ignoring case, paper id and orientation equal.
  veko::P<CPrinterInfo> findPrinter(const wxString& name, int paperId, int orientation) const;
  // The match, or new settings for them that are not in the list yet
  // (isNew tells): they join it only once the user accepted them.
  veko::P<CPrinterInfo> findOrCreatePrinter(const wxString& name, int paperId, int orientation, bool& isNew) const;
  void addPrinter(CPrinterInfo* printer);

  // wxutil::CWXError when the file cannot be written (the old one stays whole).
  void save() const;
  const wxFileName& getFile() const { return file; }

private:
  std::vector<veko::P<CPrinterInfo>> printers;
  wxFileName file;
};

} // namespace ced
