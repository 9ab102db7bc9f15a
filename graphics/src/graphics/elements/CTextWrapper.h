#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/string.h>

#include <veko/base/CObject.h>

namespace graphics {

// Breaks plain text into lines of a pixel width for one font; the DC only
// measures.
class CTextWrapper : public veko::CObject {
public:
  explicit CTextWrapper(const wxFont& font);
  ~CTextWrapper() override;
  // A word that ends exactly at the width stays on its line.
  wxString wrap(const wxString& text, int width);

private:
  wxBitmap bitmap;
  wxMemoryDC dc;
};

} // namespace graphics
