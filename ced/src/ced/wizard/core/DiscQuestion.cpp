#include "ced/wizard/core/DiscQuestion.h"

#include <wx/utils.h>

#include "ced/app/CApp.h"
#include "ced/disc/DiscInterfaces.h"
#include "ced/text/Texts.h"
#include "ced/wizard/widgets/CSelectDriveDialog.h"
#include "graphics/skin/CSkinManager.h"

namespace ced {

veko::P<IDisc> askForDisc(IDiscAccess* access, wxWindow* parent) {
  int drives = 0;
  {
    wxBusyCursor busy;
    // Enumerates the drives on first use.
    drives = access->getDriveCount();
  }
  // An empty drive list to choose from would tell the user nothing.
  if (drives <= 0) {
    CApp::getInstance()->showMessageBox(
        parent,
        translateText("ced.CStandAloneWizard.NoDrive",
                      "No CD or DVD drive was found. Connect a drive, or import the content from files."),
        translateText("ced.CStandAloneWizard.Information", "Information"), wxOK | wxICON_INFORMATION);
    return nullptr;
  }
  bool confirmed = false;
  veko::P<IDrive> drive = CSelectDriveDialog::askForDrive(access, parent, confirmed);
  // A confirmed dialog without a chosen drive gives no disc.
  if (!drive) return nullptr;
  for (;;) {
    if (veko::P<IDisc> disc = drive->openDisc()) return disc;
    wxString text =
        translateText("ced.CStandAloneWizard.InsertDiscInDrive", "Please insert a disc into drive %PATH% and press OK.");
    graphics::replacePlaceholder(text, "PATH", drive->getPath());
    const int answer = CApp::getInstance()->showMessageBox(
        parent, text, translateText("ced.CStandAloneWizard.Information", "Information"),
        wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_INFORMATION);
    if (answer != wxID_OK) return nullptr;
  }
}

} // namespace ced
