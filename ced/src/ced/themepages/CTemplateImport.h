#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>

class wxWindow;

namespace ced {

// Copies template files into the user's templates folder; a name already
// taken gets " (n)" before ".cedtpl". run is the worker's part: it only
// tests and copies files and reports each file before it starts on it.
class CTemplateImportJob {
public:
  using Progress = std::function<void(int index, const wxString& fileName)>;

  CTemplateImportJob(const wxArrayString& files, const wxFileName& folder);

  void run(const Progress& progress);
  bool isFinished() const { return finished.load(); }
  // The full names of the files that were not templates, missing or failed.
  const std::vector<wxString>& getSkipped() const { return skipped; }
  const std::vector<wxString>& getImported() const { return imported; }

  // The first free target in the folder for that file name.
  static wxString findTarget(const wxFileName& folder, const wxFileName& file);

private:
  bool importOne(const wxString& path);

  std::vector<wxString> files;
  wxString folderPath;
  std::vector<wxString> skipped;
  std::vector<wxString> imported;
  std::atomic<bool> finished{false};
};

// The import with its status window: the other top-level windows are
// disabled, a worker copies, the GUI thread dispatches until it is done;
// then the templates are reloaded and skipped files reported. The
// imported targets.
std::vector<wxString> importTemplateFiles(wxWindow* page, const wxArrayString& files);

} // namespace ced
