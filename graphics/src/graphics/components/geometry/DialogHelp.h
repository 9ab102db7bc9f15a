#pragma once

#include <wx/gdicmn.h>

class wxButton;
class wxDialog;

namespace graphics::components {

// Shows the help button only when the application has a help provider,
// and lets F1 press it.
void setUpHelpButton(wxDialog* dialog, wxButton* helpButton);
// A size at 96 dpi scaled to the screen.
wxSize scaledToScreen(const wxSize& size);

} // namespace graphics::components
