#pragma once

#include "ced/wizard/core/CWizardPage.h"

namespace ced {

// A page that shows only its title, standing in for a workflow page that
// is not part of this build yet; it carries the real page's name so the
// wizard's walk and help behave as with the real one.
class CStandInPage : public CWizardPage {
public:
  CStandInPage(wxWindow* parent, const wxString& name, const wxString& title);
  wxString getName() override { return name; }

private:
  wxString name;
};

} // namespace ced
