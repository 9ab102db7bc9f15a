#pragma once

#include <wx/dialog.h>

#include "ced/disc/DiscInterfaces.h"
#include "veko/base/P.h"

class wxBitmapButton;
class wxComboBox;

namespace ced {

// The modal choice of the drive whose disc is read; entry i of its list is
// drive i of the disc access object.
class CSelectDriveDialog : public wxDialog {
public:
  CSelectDriveDialog(IDiscAccess* access, wxWindow* parent);
  ~CSelectDriveDialog() override;

  // True when the user confirmed; index is the chosen entry, -1 when there
  // was none to choose (and always -1 on false).
  bool selectDrive(int& index);
  // The drive the user confirmed; null when cancelled or when no entry was
  // chosen, so that a confirmed empty list never reaches a drive index.
  static veko::P<IDrive> askForDrive(IDiscAccess* access, wxWindow* parent, bool& confirmed);

  wxComboBox* getDrivesComboBox() const { return drives; }
  wxBitmapButton* getDiscImageButton() const { return discImage; }

private:
  void fillDrives();

  veko::P<IDiscAccess> access;
  wxComboBox* drives = nullptr;
  wxBitmapButton* discImage = nullptr;
};

} // namespace ced
