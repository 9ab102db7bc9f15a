#include "graphics/stores/StoreSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtextxml.h>
#include <wx/xml/xml.h>

#include "graphics/xml/XmlReaders.h"
#include "veko/gui/image/ImageBlocks.h"
#include "wxjng/CwxJngImageHandler.h"

namespace graphics {

namespace {

RichTextBufferCreator& creatorSlot() {
  static RichTextBufferCreator creator;
  return creator;
}

uint32_t bigEndian32(const uint8_t* at) {
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

int64_t littleEndian32(const uint8_t* at) {
  return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

uint16_t littleEndian16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

bool claimedPngSize(const uint8_t* bytes, size_t count, int64_t& width, int64_t& height) {
  if (count < 24 || (bytes[0] != 0x89 && bytes[0] != 0x8B) ||
      (std::memcmp(bytes + 1, "PNG", 3) != 0 && std::memcmp(bytes + 1, "JNG", 3) != 0))
    return false;
  width = bigEndian32(bytes + 16);
  height = bigEndian32(bytes + 20);
  return true;
}

// An icon file's pictures are PNGs or headerless bitmaps whose height
// counts the mask as well; the largest of them stands for the file, as
// the codec may pick any.
bool claimedIconSize(const uint8_t* bytes, size_t count, int64_t& width, int64_t& height) {
  if (count < 6 || littleEndian16(bytes) != 0 || (littleEndian16(bytes + 2) != 1 && littleEndian16(bytes + 2) != 2))
    return false;
  bool found = false;
  const size_t pictures = littleEndian16(bytes + 4);
  for (size_t i = 0; i < pictures && 6 + 16 * (i + 1) <= count; ++i) {
    const size_t offset = uint32_t(littleEndian32(bytes + 6 + 16 * i + 12));
    if (offset >= count) continue;
    int64_t w = 0, h = 0;
    if (!claimedPngSize(bytes + offset, count - offset, w, h)) {
      if (count - offset < 12) continue;
      w = std::abs(littleEndian32(bytes + offset + 4));
      h = std::abs(littleEndian32(bytes + offset + 8)) / 2;
    }
    if (!found || double(w) * double(h) > double(width) * double(height)) {
      width = w;
      height = h;
    }
    found = true;
  }
  return found;
}

// The width and height the header of a PNG, JNG, BMP, JPEG or icon file
// claims; false when there is none to read (the codec then refuses the
// bytes itself).
bool claimedImageSize(const uint8_t* bytes, size_t count, int64_t& width, int64_t& height) {
  // PNG and JNG: the signature, then IHDR or JHDR with the size first.
  if (claimedPngSize(bytes, count, width, height)) return true;
  if (claimedIconSize(bytes, count, width, height)) return true;
  // BMP: a negative height stands for rows from the top.
  if (count >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
    width = std::abs(littleEndian32(bytes + 18));
    height = std::abs(littleEndian32(bytes + 22));
    return true;
  }
  // JPEG: the first start-of-frame segment. Its decoder passes over bytes
  // between segments, a stuffed 0xFF 0x00 and the markers without a length.
  if (count >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    size_t at = 2;
    while (at + 9 <= count) {
      const uint8_t marker = bytes[at + 1];
      if (bytes[at] != 0xFF || marker == 0xFF) {
        ++at;
        continue;
      }
      if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
        at += 2;
        continue;
      }
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        height = uint32_t(bytes[at + 5]) << 8 | bytes[at + 6];
        width = uint32_t(bytes[at + 7]) << 8 | bytes[at + 8];
        return true;
      }
      at += 2 + (size_t(bytes[at + 2]) << 8 | bytes[at + 3]);
    }
  }
  return false;
}

// wx's rich-text reader takes a style's font weight, style, size and colour
// as the file has them, and wx asserts on what it does not know when it
// makes the font or the pen. Font values are set to what wx takes (the
// reader makes up the normal ones where a style leaves them out, so a
// value left out would come back), colours it refuses leave the style.
void keepStyleValuesWxTakes(wxTextAttr& attr) {
  if (attr.HasFontWeight()) {
    const int weight = attr.GetFontWeight();
    attr.SetFontWeight(weight < 1 ? wxFONTWEIGHT_NORMAL : wxFontWeight(richTextFontWeightOf(weight)));
  }
  if (attr.HasFontItalic() && !isFontStyle(attr.GetFontStyle())) attr.SetFontStyle(wxFONTSTYLE_NORMAL);
  if (attr.HasFontPointSize()) attr.SetFontPointSize(fontPointsOf(attr.GetFontSize()));
  if (attr.HasFontPixelSize()) attr.SetFontPixelSize(fontPointsOf(attr.GetFontSize()));
  if (attr.HasTextColour() && !attr.GetTextColour().IsOk()) attr.RemoveFlag(wxTEXT_ATTR_TEXT_COLOUR);
  if (attr.HasBackgroundColour() && !attr.GetBackgroundColour().IsOk()) attr.RemoveFlag(wxTEXT_ATTR_BACKGROUND_COLOUR);
}

void keepRichTextValuesWxTakes(wxRichTextObject& object) {
  keepStyleValuesWxTakes(object.GetAttributes());
  if (auto* composite = dynamic_cast<wxRichTextCompositeObject*>(&object))
    for (wxRichTextObject* child : composite->GetChildren()) keepRichTextValuesWxTakes(*child);
}

// Without a box's own element in the file (<richtext><paragraph>, text
// straight in <paragraphlayout> or <textbox>), wx's reader puts what a
// paragraph holds straight into the box, where wx's code and ours take
// every child of a box but a table for a paragraph: such children are
// gathered into paragraphs of their own, in their order.
void keepParagraphsInBoxes(wxRichTextObject& object) {
  auto* composite = dynamic_cast<wxRichTextCompositeObject*>(&object);
  if (!composite) return;
  wxRichTextObjectList& children = composite->GetChildren();
  auto isParagraph = [](wxRichTextObject* child) { return dynamic_cast<wxRichTextParagraph*>(child) != nullptr; };
  if (dynamic_cast<wxRichTextParagraphLayoutBox*>(composite) && !dynamic_cast<wxRichTextTable*>(composite) &&
      !std::all_of(children.begin(), children.end(), isParagraph)) {
    std::vector<wxRichTextObject*> held(children.begin(), children.end());
    // The list does not own its objects: only its nodes go.
    children.Clear();
    wxRichTextParagraph* gathering = nullptr;
    for (wxRichTextObject* child : held) {
      if (isParagraph(child)) {
        composite->AppendChild(child);
        gathering = nullptr;
        continue;
      }
      if (!gathering) {
        gathering = new wxRichTextParagraph;
        composite->AppendChild(gathering);
      }
      gathering->AppendChild(child);
    }
  }
  for (wxRichTextObject* child : children) keepParagraphsInBoxes(*child);
}

// wx's rich-text reader asserts on a colour of "#" and fewer than six hex
// digits before a style is made: such colours leave the text they stand in.
// It also keeps a font weight in wx's enumeration as the file has it, where
// a value beyond the enumeration cannot even be read back: weights are set
// to the whole hundreds wx takes before it reads them.
bool isHexColourText(const wxString& value) {
  if (value.length() < 7) return false;
  for (size_t i = 1; i < 7; ++i)
    if (!wxIsxdigit(value[i])) return false;
  return true;
}

void keepXmlValuesWxTakes(wxXmlNode* node) {
  for (; node; node = node->GetNext()) {
    for (wxXmlAttribute* attribute = node->GetAttributes(); attribute;) {
      wxXmlAttribute* next = attribute->GetNext();
      const wxString& value = attribute->GetValue();
      const wxString name = attribute->GetName().Lower();
      long weight = 0;
      if (name.Contains("color") && value.StartsWith("#") && !isHexColourText(value))
        node->DeleteAttribute(attribute->GetName());
      else if (name == "fontweight")
        attribute->SetValue(wxString::Format("%d", value.ToLong(&weight) && weight >= 1 && weight <= INT32_MAX
                                                      ? richTextFontWeightOf(int(weight))
                                                      : int(wxFONTWEIGHT_NORMAL)));
      attribute = next;
    }
    keepXmlValuesWxTakes(node->GetChildren());
  }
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

wxImage decodeImage(const void* bytes, size_t count, wxBitmapType type) {
  if (!bytes || count == 0 || type == wxBITMAP_TYPE_INVALID) return wxImage();
  // wx makes an image of the size a header claims before it reads a pixel.
  int64_t width = 0, height = 0;
  if (claimedImageSize(static_cast<const uint8_t*>(bytes), count, width, height) &&
      !veko::gui::withinImagePixelLimit(width, height))
    return wxImage();
  wxMemoryInputStream stream(bytes, count);
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(stream, type) || !image.IsOk()) return wxImage();
  return image;
}

wxBitmap* decodeBitmap(const void* bytes, size_t count, wxBitmapType type) {
  wxImage image = decodeImage(bytes, count, type);
  return image.IsOk() ? new wxBitmap(image) : nullptr;
}

wxImage decodeImageFile(const wxString& path) {
  wxLogNull quiet;
  wxFFile file(path, "rb");
  if (!file.IsOpened()) return wxImage();
  const wxFileOffset length = file.Length();
  // An uncompressed picture takes at most four bytes a pixel, plus its headers.
  const int64_t largest = veko::gui::getImagePixelLimit() * 4 + (int64_t(1) << 20);
  if (length <= 0 || length > largest) return wxImage();
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return wxImage();
  return decodeImage(bytes.data(), bytes.size(), wxBITMAP_TYPE_ANY);
}

bool saveRichText(wxRichTextBuffer& buffer, wxOutputStream& stream) {
  wxRichTextXMLHandler handler;
  return handler.SaveFile(&buffer, stream);
}

wxRichTextBuffer* loadRichText(wxInputStream& stream) {
  std::unique_ptr<wxRichTextBuffer> buffer(createStoreRichTextBuffer());
  wxRichTextXMLHandler handler;
  wxLogNull quiet;
  wxXmlDocument document;
  if (!buffer || !document.Load(stream, "UTF-8") || !document.GetRoot()) return nullptr;
  keepXmlValuesWxTakes(document.GetRoot());
  wxMemoryOutputStream checked;
  if (!document.Save(checked)) return nullptr;
  wxMemoryInputStream text(checked);
  if (!handler.LoadFile(buffer.get(), text)) return nullptr;
  keepParagraphsInBoxes(*buffer);
  buffer->UpdateRanges();
  keepRichTextValuesWxTakes(*buffer);
  wxRichTextAttr defaults = buffer->GetDefaultStyle();
  keepStyleValuesWxTakes(defaults);
  buffer->SetDefaultStyle(defaults);
  buffer->Modify(true);
  return buffer.release();
}

} // namespace graphics
