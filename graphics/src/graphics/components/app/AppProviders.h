#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/string.h>

#include "veko/base/IBase.h"

class wxWindow;

namespace graphics::components {

// Shows help topics by name.
class IHelpProvider : public virtual veko::IBase {
public:
  virtual void showHelp(const wxString& topic) = 0;
};

// Asks the user for files; a host may answer in its own way.
class IDialogProvider : public virtual veko::IBase {
public:
  // Full paths of the chosen files; empty when the user cancelled.
  virtual wxArrayString selectFiles(wxWindow* parent, const wxString& caption, const wxString& wildcard,
                                    const wxString& folder, bool multiple, int flag, const wxString& section) = 0;
};

// A source of images offered by the acquire-image dialog.
class IImageProvider : public virtual veko::IBase {
public:
  // The text of its menu entry.
  virtual wxString getName() = 0;
  // A new bitmap the caller deletes, or null when nothing came.
  virtual wxBitmap* acquireImage(wxWindow* parent, const wxArrayString& options) = 0;
};

} // namespace graphics::components
