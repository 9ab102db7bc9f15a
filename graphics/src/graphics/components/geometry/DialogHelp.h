#pragma once

class wxButton;
class wxDialog;

namespace graphics::components {

// Shows the help button only when the application has a help provider,
// and lets F1 press it.
void setUpHelpButton(wxDialog* dialog, wxButton* helpButton);

} // namespace graphics::components
