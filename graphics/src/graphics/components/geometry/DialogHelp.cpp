#include "graphics/components/geometry/DialogHelp.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/dialog.h>

#include "graphics/components/app/CApp.h"
#include "graphics/components/seams/ScreenDpi.h"

namespace graphics::components {

void setUpHelpButton(wxDialog* dialog, wxButton* helpButton) {
  helpButton->Show(CApp::getInstance()->hasHelpProvider());
  const int id = helpButton->GetId();
  wxAcceleratorEntry entries[1];
  entries[0].Set(wxACCEL_NORMAL, WXK_F1, id);
  wxAcceleratorTable table(1, entries);
  dialog->SetAcceleratorTable(table);
  // The accelerator sends a menu command; the button's own click handler
  // does the work, and a hidden button takes no F1.
  dialog->Bind(
      wxEVT_MENU,
      [helpButton](wxCommandEvent&) {
        if (!helpButton->IsShown()) return;
        wxCommandEvent click(wxEVT_BUTTON, helpButton->GetId());
        click.SetEventObject(helpButton);
        helpButton->GetEventHandler()->ProcessEvent(click);
      },
      id);
}

wxSize scaledToScreen(const wxSize& size) {
  return wxSize(seams::scaleToScreen(size.x), seams::scaleToScreen(size.y));
}

} // namespace graphics::components
