#pragma once

#include <functional>

#include <wx/bitmap.h>
#include <wx/buffer.h>
#include <wx/image.h>
#include <wx/stream.h>
#include <wx/string.h>

class wxRichTextBuffer;

namespace graphics {

// Where the stores take new rich-text buffers from: the skin manager sets
// its factory here so every buffer starts from the editor's basic style;
// until then a plain buffer.
using RichTextBufferCreator = std::function<wxRichTextBuffer*()>;
void setRichTextBufferCreator(RichTextBufferCreator creator);
wxRichTextBuffer* createStoreRichTextBuffer();

// The handlers the stores read and write with (JNG, PNG, JPEG, ICO, BMP),
// each added once when wx has none of its type.
void ensureStoreImageHandlers();

// The bitmap type of a resource extension ("bmp", "jng", "jpg", "png", and
// "ico" where allowed), any case; wxBITMAP_TYPE_INVALID otherwise.
wxBitmapType bitmapTypeOfExtension(const wxString& extension, bool icoAllowed);
// The extension of an entry or file name.
wxString extensionOf(const wxString& name);

// The image in a format, as bytes; false when wx cannot write it.
bool encodeImage(const wxImage& image, wxBitmapType type, wxMemoryBuffer& out);
// An image from bytes, not IsOk when they are no image of that type or
// when their header claims more pixels than the image pixel limit
// (veko::gui::getImagePixelLimit). Safe off the GUI thread.
wxImage decodeImage(const void* bytes, size_t count, wxBitmapType type);
// The same as a new bitmap; null where decodeImage fails.
wxBitmap* decodeBitmap(const void* bytes, size_t count, wxBitmapType type);
// A picture file of any type wx reads, through decodeImage; no image for a
// file larger than any picture within the limit could be.
wxImage decodeImageFile(const wxString& path);

bool saveRichText(wxRichTextBuffer& buffer, wxOutputStream& stream);
// A new buffer from the creator, loaded and marked modified; null on failure.
// Font weights, styles and sizes wx would assert on are set to the nearest
// it takes, colours it would assert on leave the styles they stand in;
// content a box holds outside paragraphs is gathered into paragraphs.
wxRichTextBuffer* loadRichText(wxInputStream& stream);

} // namespace graphics
