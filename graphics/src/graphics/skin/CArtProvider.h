#pragma once

#include <wx/bitmap.h>
#include <wx/filename.h>

#include "skin/IBaseSkinProvider.h"
#include "veko/base/CObject.h"

namespace graphics {

class IArtProvider : public virtual veko::IBase {
public:
  virtual void setFolder(const wxFileName& folder) = 0;
  virtual wxFileName getFolder() = 0;
  virtual void setSkinProvider(veko::gui::IBaseSkinProvider* provider, const wxString& section) = 0;
  // A new bitmap owned by the caller, or null.
  virtual wxBitmap* getBitmap(const wxString& fileName, bool enabled) = 0;
};

// The editor's pictures: files of one folder, each of which a skin may
// replace with its own file of the same name.
class CArtProvider : public veko::CObject, public virtual IArtProvider {
public:
  static veko::P<CArtProvider> create();

  void setFolder(const wxFileName& folder) override { this->folder = folder; }
  wxFileName getFolder() override { return folder; }
  void setSkinProvider(veko::gui::IBaseSkinProvider* provider, const wxString& section) override;
  // Null for a missing file and for names that would leave the folder.
  wxBitmap* getBitmap(const wxString& fileName, bool enabled) override;

  // A plain file name: no folder separators, no "..".
  static bool isPlainFileName(const wxString& fileName);

private:
  wxFileName folder;
  wxString section;
  veko::P<veko::gui::IBaseSkinProvider> skinProvider;
};

} // namespace graphics
