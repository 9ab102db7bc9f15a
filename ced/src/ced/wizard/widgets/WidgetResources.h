#pragma once

#include <wx/string.h>

namespace ced {

// Makes the dialog resources known to wx's XRC registry unless a resource
// named probe is there already (the application's "ced.xrc" may carry
// them): the layouts live beside the windows that load them.
void ensureResources(const char* xrcText, const wxString& probe, const wxString& documentName);

// The layouts of the drive dialog and the content entry editor.
void ensureWizardWidgetResources();

} // namespace ced
