#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxDataObjectComposite;

namespace graphics {

class CGraphicContainer;
class CGraphicDocument;

// Copy and paste of documents through the system clipboard. Every
// operation opens and closes the clipboard itself, also when it fails.
class CClipboard : public veko::CObject {
public:
  static CClipboard& get();

  void copy(CGraphicContainer* container);
  // What copy offers, in order: the only image's bitmap or the only text's
  // plain text, then the private document data.
  static wxDataObjectComposite* makeOffer(CGraphicContainer* container);

  bool hasBitmap();
  bool hasText();
  bool hasGraphicDocument();
  wxBitmap getBitmap();
  wxString getText();
  // Null when the clipboard holds no private data.
  veko::P<CGraphicDocument> getGraphicDocument();
};

} // namespace graphics
