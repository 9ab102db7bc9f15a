#include "graphics/stores/StoreSupport.h"

#include <memory>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtextxml.h>

#include "wxjng/CwxJngImageHandler.h"

namespace graphics {

namespace {

RichTextBufferCreator& creatorSlot() {
  static RichTextBufferCreator creator;
  return creator;
}

template <class Handler>
void addHandler(wxBitmapType type) {
  if (!wxImage::FindHandler(type)) wxImage::AddHandler(new Handler);
}

} // namespace

void setRichTextBufferCreator(RichTextBufferCreator creator) { creatorSlot() = std::move(creator); }

wxRichTextBuffer* createStoreRichTextBuffer() {
  const RichTextBufferCreator& creator = creatorSlot();
  return creator ? creator() : new wxRichTextBuffer;
}

void ensureStoreImageHandlers() {
  wxjng::registerJngImageHandler();
  addHandler<wxPNGHandler>(wxBITMAP_TYPE_PNG);
  addHandler<wxJPEGHandler>(wxBITMAP_TYPE_JPEG);
  addHandler<wxICOHandler>(wxBITMAP_TYPE_ICO);
  addHandler<wxBMPHandler>(wxBITMAP_TYPE_BMP);
}

wxBitmapType bitmapTypeOfExtension(const wxString& extension, bool icoAllowed) {
  if (extension.IsSameAs("bmp", false)) return wxBITMAP_TYPE_BMP;
  if (extension.IsSameAs("jng", false)) return wxjng::BitmapTypeJng;
  if (extension.IsSameAs("jpg", false)) return wxBITMAP_TYPE_JPEG;
  if (extension.IsSameAs("png", false)) return wxBITMAP_TYPE_PNG;
  if (icoAllowed && extension.IsSameAs("ico", false)) return wxBITMAP_TYPE_ICO;
  return wxBITMAP_TYPE_INVALID;
}

wxString extensionOf(const wxString& name) {
  int dot = name.Find('.', true);
  return dot == wxNOT_FOUND ? wxString() : name.Mid(size_t(dot) + 1);
}

bool encodeImage(const wxImage& image, wxBitmapType type, wxMemoryBuffer& out) {
  wxMemoryOutputStream stream;
  if (!image.IsOk() || !image.SaveFile(stream, type)) return false;
  out.SetDataLen(0);
  size_t length = size_t(stream.GetLength());
  stream.CopyTo(out.GetAppendBuf(length), length);
  out.UngetAppendBuf(length);
  return true;
}

wxBitmap* decodeBitmap(const void* bytes, size_t count, wxBitmapType type) {
  if (!bytes || count == 0 || type == wxBITMAP_TYPE_INVALID) return nullptr;
  wxMemoryInputStream stream(bytes, count);
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(stream, type) || !image.IsOk()) return nullptr;
  return new wxBitmap(image);
}

bool saveRichText(wxRichTextBuffer& buffer, wxOutputStream& stream) {
  wxRichTextXMLHandler handler;
  return handler.SaveFile(&buffer, stream);
}

wxRichTextBuffer* loadRichText(wxInputStream& stream) {
  std::unique_ptr<wxRichTextBuffer> buffer(createStoreRichTextBuffer());
  wxRichTextXMLHandler handler;
  wxLogNull quiet;
  if (!buffer || !handler.LoadFile(buffer.get(), stream)) return nullptr;
  buffer->Modify(true);
  return buffer.release();
}

} // namespace graphics
