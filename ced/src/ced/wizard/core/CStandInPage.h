#pragma once

#include "ced/wizard/core/CWizardPage.h"

namespace ced {

// A page that shows only its title, standing in for a workflow page that
// is not part of this build yet; it carries the real page's name so the
// wizard's walk and help behave as with the real one.
class CStandInPage : public CWizardPage {
public:
  // withHint: the page has the "HintLabel" the wizard writes the page's
  // description into, as the target, content and print pages have.
  CStandInPage(wxWindow* parent, const wxString& name, const wxString& title, bool withHint = false);
  wxString getName() override { return name; }
  wxWindow* getHintLabel() override { return hint; }

private:
  wxString name;
  wxWindow* hint = nullptr;
};

} // namespace ced
