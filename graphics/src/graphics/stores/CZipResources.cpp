#include "graphics/stores/CZipResources.h"

#include <wx/datetime.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include "graphics/XmlValues.h"
#include "graphics/stores/StoreSupport.h"
#include "wxjng/CwxJngImageHandler.h"

namespace graphics {

CZipResources::CZipResources(wxZipOutputStream& zip) : zip(zip) { ensureStoreImageHandlers(); }

veko::P<CZipResources> CZipResources::create(wxZipOutputStream& zip) {
  return veko::P<CZipResources>(new CZipResources(zip), veko::adoptRef);
}

wxXmlNode* CZipResources::startEntry(wxXmlNode* parent, const wxString& childName, const wxString& entryName) {
  zip.PutNextEntry(entryName, wxDateTime::Now());
  wxXmlNode* child = appendXmlChild(parent, childName);
  writeXmlString(child, "name", entryName);
  return child;
}

void CZipResources::addRichTextBuffer(wxXmlNode* parent, const wxString& name, wxRichTextBuffer& buffer) {
  startEntry(parent, name, wxString::Format("text%d.xml", counter++));
  saveRichText(buffer, zip);
}

void CZipResources::addBitmap(wxXmlNode* parent, const wxString& name, const wxBitmap& bitmap, const wxFileName& source) {
  int32_t n = counter++;
  wxImage image = bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
  wxBitmapType type = wxBITMAP_TYPE_JPEG;
  wxString extension = "jpg";
  if (source.GetExt().IsSameAs("ico", false)) {
    type = wxBITMAP_TYPE_ICO;
    extension = "ico";
  } else if (lossless) {
    type = wxBITMAP_TYPE_PNG;
    extension = "png";
  } else if (image.HasAlpha() || image.HasMask()) {
    type = wxjng::BitmapTypeJng;
    extension = "jng";
  }
  startEntry(parent, name, wxString::Format("image%d.%s", n, extension));
  // Encoded whole first: some handlers seek, which an entry cannot.
  wxMemoryBuffer bytes;
  if (encodeImage(image, type, bytes)) zip.Write(bytes.GetData(), bytes.GetDataLen());
}

void CZipResources::writeReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) {
  record.writeReusable(this, node, type, resource);
}

void CZipResources::addMemory(wxXmlNode* parent, const wxString& name, const wxMemoryBuffer& bytes) {
  wxXmlNode* child = startEntry(parent, name, wxString::Format("memory%d", counter++));
  writeXmlInt(child, "size", static_cast<int>(bytes.GetDataLen()));
  if (bytes.GetDataLen() > 0) zip.Write(bytes.GetData(), bytes.GetDataLen());
}

} // namespace graphics
