#include "graphics/clipboard/CClipboard.h"

#include <functional>
#include <memory>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "graphics/clipboard/CDataObjectGraphicDocument.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/elements/text/CGraphicText.h"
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

// The standard format other programs paste: the only image's bitmap or the
// only text's plain text; null for anything else or an empty element.
wxDataObjectSimple* standardOffer(CGraphicContainer* container) {
  if (!container || container->getElementCount() != 1) return nullptr;
  veko::P<CGraphicElement> element = container->getElement(0);
  switch (element->getType()) {
  case GraphicTypeImage: {
    auto* image = veko::checkedCastTo<CGraphicImage>(element.get());
    if (image->isEmpty()) return nullptr;
    return new wxBitmapDataObject(*image->getBitmap());
  }
  case GraphicTypeText: {
    auto* text = veko::checkedCastTo<CGraphicText>(element.get());
    if (text->isEmpty()) return nullptr;
    return new wxTextDataObject(text->getRichTextBuffer()->GetText());
  }
  default:
    return nullptr;
  }
}

// Calls `changed` each time the CLIPBOARD selection changes hands, whoever
// took it (this program too). False, and nothing called, where there is no
// display or it does not tell of such changes.
bool watchOwner(std::function<void()> changed) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !gdk_display_supports_selection_notification(display)) return false;
  // Kept with the clipboard, which lives as long as its display.
  auto* kept = new std::function<void()>(std::move(changed));
  g_signal_connect_data(
      gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD), "owner-change",
      G_CALLBACK(+[](GtkClipboard*, GdkEvent*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }),
      kept, [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, GConnectFlags(0));
  return true;
}

} // namespace

CClipboard::CClipboard() { formatsSink.Bind(wxEVT_CLIPBOARD_CHANGED, &CClipboard::onFormats, this); }

CClipboard& CClipboard::get() {
  static CClipboard* instance = new CClipboard;
  return *instance;
}

wxDataObjectComposite* CClipboard::makeOffer(CGraphicContainer* container) {
  std::unique_ptr<wxDataObjectSimple> standard(standardOffer(container));
  auto document = std::make_unique<CDataObjectGraphicDocument>();
  document->writeData(container);
  auto* composite = new wxDataObjectComposite;
  if (standard) composite->Add(standard.release());
  composite->Add(document.release());
  return composite;
}

void CClipboard::copy(CGraphicContainer* container) {
  // Built before the clipboard is cleared: a copy that fails keeps what the
  // clipboard held.
  std::unique_ptr<wxDataObjectComposite> offer(makeOffer(container));
  OpenClipboard clipboard;
  if (!clipboard) return;
  wxTheClipboard->Clear();
  if (wxTheClipboard->SetData(offer.release())) {
    wxTheClipboard->Flush();
    pasteable = true;
  }
}

bool CClipboard::offeredPasteable() {
  if (!watching) {
    watching = true;
    watched = watchOwner([this] {
      stale = true;
      wxWakeUpIdle();
    });
  }
  if ((stale || !watched) && !asking && wxTheClipboard) {
    asking = wxTheClipboard->IsSupportedAsync(&formatsSink);
    if (asking) stale = false;
  }
  return pasteable;
}

void CClipboard::onFormats(wxClipboardEvent& event) {
  asking = false;
  const bool offered = event.SupportsFormat(wxDF_BITMAP) || event.SupportsFormat(wxDF_UNICODETEXT) ||
                       event.SupportsFormat(wxDF_TEXT) ||
                       event.SupportsFormat(CDataObjectGraphicDocument::getFormat());
  if (offered == pasteable) return;
  pasteable = offered;
  wxWakeUpIdle();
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
