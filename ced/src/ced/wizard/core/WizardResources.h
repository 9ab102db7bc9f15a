#pragma once

#include <wx/string.h>

namespace ced {

// Loads "wizard.xrc" of the skin folder once, else the copy built in;
// tells the user only when neither loads.
// A file given here replaces that place (the tests load the source tree's).
bool loadWizardResources(const wxString& file = wxString());

} // namespace ced
