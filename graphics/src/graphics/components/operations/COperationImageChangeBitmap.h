#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/filename.h>

#include "graphics/components/operations/COperationElement.h"

namespace graphics::components {

// Swaps the picture, name and file of image elements; the creator gives
// both the old and the new values.
class COperationImageChangeBitmap : public COperationElement {
public:
  static veko::P<COperationImageChangeBitmap> create(graphics::CGraphicContainer* container,
                                                     const wxString& description);
  using COperationElement::COperationElement;

  void setOldBitmap(const wxBitmap* bitmap) { oldBitmap = copyOf(bitmap); }
  void setNewBitmap(const wxBitmap* bitmap) { newBitmap = copyOf(bitmap); }
  void setOldName(const wxString& name) { oldName = name; }
  void setNewName(const wxString& name) { newName = name; }
  void setOldFile(const wxFileName& file) { oldFile = file; }
  void setNewFile(const wxFileName& file) { newFile = file; }
  bool execute() override;
  // Without an old bitmap the image is left without content.
  void undo() override;

private:
  static std::unique_ptr<wxBitmap> copyOf(const wxBitmap* bitmap) {
    return bitmap && bitmap->IsOk() ? std::make_unique<wxBitmap>(*bitmap) : nullptr;
  }

  std::unique_ptr<wxBitmap> oldBitmap;
  std::unique_ptr<wxBitmap> newBitmap;
  wxString oldName;
  wxString newName;
  wxFileName oldFile;
  wxFileName newFile;
};

} // namespace graphics::components
