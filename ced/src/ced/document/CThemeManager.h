#pragma once

#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/string.h>

#include "ced/document/CTheme.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace ced {

// The installed themes of the editor's and the user's themes folders,
// preview-loaded, preferred names first, then by display name. Reading an
// archive makes images only; the pictures and the image list (128 x 96
// scaled, one picture per theme in list order) are made on the GUI thread
// when first asked for.
class CThemeManager : public veko::CObject {
public:
  CThemeManager();
  ~CThemeManager() override;

  // Only the first call scans; the user folder only when it is set.
  void init(const wxFileName& systemFolder, const wxFileName& userFolder);
  void reload();
  // Lower-cased; sorts again.
  void addPreferredName(const wxString& name);

  veko::P<CTheme> findTheme(const wxString& name) const;
  int getThemeCount() const { return static_cast<int>(themes.size()); }
  veko::P<CTheme> getTheme(int index) const { return themes.at(static_cast<size_t>(index)); }
  // The picture of the entry at index, as the image list shows it.
  // GUI thread only.
  const wxImage& getThemeImage(int index);
  // GUI thread only; the manager keeps ownership.
  wxImageList* getImageList();
  bool isInitialised() const { return initialised; }

  // The application's manager, which project items look themes up in.
  static void setApplicationManager(CThemeManager* manager);
  static veko::P<CThemeManager> getApplicationManager();

private:
  void scanFolder(const wxFileName& folder, bool isUser);
  void sortThemes();
  void rebuildImages();
  void ensureImages();

  std::vector<veko::P<CTheme>> themes;
  std::vector<wxString> preferredNames;
  std::vector<wxImage> images;
  std::unique_ptr<wxImageList> imageList;
  bool initialised = false;
  wxFileName systemFolder;
  wxFileName userFolder;
};

veko::P<CThemeManager> createThemeManager();

} // namespace ced
