#pragma once

#include <wx/string.h>

class wxWindow;

namespace ced {

class IWizard;

// Gives the layout's child of that name its translated label, when it has one.
void translateChildLabel(wxWindow* dialog, const char* name, const char* key, const char* english);
// The wizard's help on the topic; the application's without a wizard.
void showDialogHelp(IWizard* wizard, const wxString& topic);

} // namespace ced
