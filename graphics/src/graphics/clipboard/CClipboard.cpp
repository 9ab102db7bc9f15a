#include "graphics/clipboard/CClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "graphics/clipboard/CDataObjectGraphicDocument.h"
#include "graphics/clipboard/IClipboardOffer.h"
#include "graphics/model/CGraphicContainer.h"
#include "veko/base/Cast.h"

namespace graphics {

namespace {

// Closes the clipboard on every way out, exceptions included.
class OpenClipboard {
public:
  OpenClipboard() : open(wxTheClipboard && wxTheClipboard->Open()) {}
  ~OpenClipboard() {
    if (open) wxTheClipboard->Close();
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;
  explicit operator bool() const { return open; }

private:
  bool open;
};

bool isOffered(const wxDataFormat& format) {
  OpenClipboard clipboard;
  return clipboard && wxTheClipboard->IsSupported(format);
}

} // namespace

CClipboard& CClipboard::get() {
  static CClipboard* instance = new CClipboard;
  return *instance;
}

wxDataObjectComposite* CClipboard::makeOffer(CGraphicContainer* container) {
  auto* composite = new wxDataObjectComposite;
  if (container && container->getElementCount() == 1) {
    veko::P<CGraphicElement> element = container->getElement(0);
    GraphicElementType type = element->getType();
    if (type == GraphicTypeImage || type == GraphicTypeText) {
      IClipboardOffer* offer = veko::checkedCastTo<IClipboardOffer>(element.get());
      if (wxDataObjectSimple* simple = offer->makeClipboardOffer()) composite->Add(simple);
    }
  }
  auto* document = new CDataObjectGraphicDocument;
  composite->Add(document);
  document->writeData(container);
  return composite;
}

void CClipboard::copy(CGraphicContainer* container) {
  OpenClipboard clipboard;
  if (!clipboard) return;
  wxTheClipboard->Clear();
  wxDataObjectComposite* offer = makeOffer(container);
  if (wxTheClipboard->SetData(offer)) wxTheClipboard->Flush();
}

bool CClipboard::hasBitmap() { return isOffered(wxDF_BITMAP); }
bool CClipboard::hasText() { return isOffered(wxDF_UNICODETEXT) || isOffered(wxDF_TEXT); }
bool CClipboard::hasGraphicDocument() { return isOffered(CDataObjectGraphicDocument::getFormat()); }

wxBitmap CClipboard::getBitmap() {
  OpenClipboard clipboard;
  wxBitmapDataObject data;
  if (!clipboard || !wxTheClipboard->IsSupported(wxDF_BITMAP) || !wxTheClipboard->GetData(data)) return wxNullBitmap;
  return data.GetBitmap();
}

wxString CClipboard::getText() {
  OpenClipboard clipboard;
  wxTextDataObject data;
  if (!clipboard || !wxTheClipboard->GetData(data)) return wxString();
  return data.GetText();
}

veko::P<CGraphicDocument> CClipboard::getGraphicDocument() {
  OpenClipboard clipboard;
  CDataObjectGraphicDocument data;
  if (!clipboard || !wxTheClipboard->IsSupported(data.GetFormat()) || !wxTheClipboard->GetData(data)) return nullptr;
  veko::P<CGraphicDocument> document = CGraphicDocument::create();
  data.readData(document.get());
  return document;
}

void CGraphicContainer::copyToClipboard() { CClipboard::get().copy(this); }

} // namespace graphics
