#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

namespace ced {

// What pages and dialogs need of a wizard without knowing its class.
class IWizard {
public:
  virtual ~IWizard() = default;
  virtual void showHelp(const wxString& topic) = 0;
  // Full paths of the chosen files; empty when cancelled.
  virtual wxArrayString selectFiles(wxWindow* parent, const wxString& caption, const wxString& wildcard,
                                    const wxString& path, bool multiple) = 0;
};

} // namespace ced
