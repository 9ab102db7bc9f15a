#pragma once

#include <wx/string.h>

#include "ced/wizard/core/CWizardPage.h"

namespace ced {

class CFormatEditorWizard;

// What the format editor's pages share: the editor that made them and the
// flag that quiets their change handlers while they fill their controls.
class CFormatEditorPage : public CWizardPage {
public:
  CFormatEditorWizard* getEditor() const { return editor; }
  bool isUpdating() const { return updating; }

protected:
  // Loads the named panel of the editor's resources into this page.
  void loadPanel(CFormatEditorWizard* owner, const wxString& resource);

  CFormatEditorWizard* editor = nullptr;
  bool updating = false;
};

} // namespace ced
