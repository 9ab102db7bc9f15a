#include "graphics/stores/CZipCatalogue.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "graphics/XmlValues.h"
#include "graphics/stores/StoreSupport.h"
#include "graphics/xml/XmlReaders.h"

namespace graphics {

CZipCatalogue::CZipCatalogue(wxZipInputStream& zip) : zip(zip) { ensureStoreImageHandlers(); }

CZipCatalogue::~CZipCatalogue() = default;

veko::P<CZipCatalogue> CZipCatalogue::create(wxZipInputStream& zip) {
  return veko::P<CZipCatalogue>(new CZipCatalogue(zip), veko::adoptRef);
}

void CZipCatalogue::buildIndex() {
  if (indexed) return;
  indexed = true;
  while (wxZipEntry* entry = zip.GetNextEntry()) {
    entries.emplace_back(entry);
    byName.emplace(entry->GetInternalName(), entry);
  }
}

int CZipCatalogue::getEntryCount() {
  buildIndex();
  return static_cast<int>(entries.size());
}

wxZipEntry* CZipCatalogue::getEntry(int index) {
  buildIndex();
  return index >= 0 && size_t(index) < entries.size() ? entries[size_t(index)].get() : nullptr;
}

wxZipEntry* CZipCatalogue::findEntry(const wxString& name) {
  buildIndex();
  auto it = byName.find(wxZipEntry::GetInternalName(name, wxPATH_NATIVE));
  return it == byName.end() ? nullptr : it->second;
}

bool CZipCatalogue::openEntry(wxZipEntry* entry) {
  openedEntry = nullptr;
  if (!entry || !zip.OpenEntry(*entry)) return false;
  openedEntry = entry;
  return true;
}

bool CZipCatalogue::openEntryByName(const wxString& name) { return openEntry(findEntry(name)); }

bool CZipCatalogue::readOpenEntry(wxMemoryBuffer& out) {
  out.SetDataLen(0);
  if (!openedEntry) return false;
  // Never more than the archive says the entry holds.
  wxFileOffset size = openedEntry->GetSize();
  if (size < 0) return false;
  char* data = static_cast<char*>(out.GetWriteBuf(size_t(size)));
  zip.Read(data, size_t(size));
  size_t got = zip.LastRead();
  out.UngetWriteBuf(got);
  return got == size_t(size);
}

wxBitmap* CZipCatalogue::loadBitmap(wxXmlNode*, const wxString& dataName, wxBitmapType type, wxFileName& source) {
  if (!openEntryByName(dataName)) return nullptr;
  source.Clear();
  wxMemoryBuffer bytes;
  if (!readOpenEntry(bytes)) return nullptr;
  return decodeBitmap(bytes.GetData(), bytes.GetDataLen(), type);
}

wxBitmap* CZipCatalogue::getBitmap(wxXmlNode* node, const wxString& name, wxFileName& source) {
  wxXmlNode* child = findXmlChild(node, name);
  wxString entryName;
  if (!child || !readXmlString(child, L"name", entryName)) return nullptr;
  wxBitmapType type = bitmapTypeOfExtension(extensionOf(entryName), true);
  if (type == wxBITMAP_TYPE_INVALID) return nullptr;
  return loadBitmap(child, entryName, type, source);
}

wxMemoryBuffer* CZipCatalogue::getMemory(wxXmlNode* node, const wxString& name) {
  wxXmlNode* child = findXmlChild(node, name);
  wxString entryName;
  int size = 0;
  if (!child || !readXmlString(child, L"name", entryName)) return nullptr;
  readXmlInt(child, L"size", size);
  if (size <= 0 || !openEntryByName(entryName)) return nullptr;
  size_t wanted = std::min<size_t>(size_t(size), size_t(std::max<wxFileOffset>(openedEntry->GetSize(), 0)));
  auto* buffer = new wxMemoryBuffer(wanted);
  zip.Read(buffer->GetWriteBuf(wanted), wanted);
  buffer->UngetWriteBuf(zip.LastRead());
  return buffer;
}

wxRichTextBuffer* CZipCatalogue::getRichTextBuffer(wxXmlNode* node, const wxString& name) {
  wxXmlNode* child = findXmlChild(node, name);
  wxString entryName;
  if (!child || !readXmlString(child, L"name", entryName) || !openEntryByName(entryName)) return nullptr;
  wxMemoryBuffer bytes;
  if (!readOpenEntry(bytes)) return nullptr;
  wxMemoryInputStream stream(bytes.GetData(), bytes.GetDataLen());
  return loadRichText(stream);
}

wxString CZipCatalogue::getType(wxXmlNode* node) { return CReusableReadRecord::getType(node); }

veko::P<IReusableResource> CZipCatalogue::readReusable(wxXmlNode* node, const wxString& type, IReusableResource* resource) {
  return record.readReusable(this, node, type, resource);
}

wxBitmap* CZipCatalogue::loadBitmapFromEntry(const wxString& name, const wxSize& wanted) {
  wxBitmapType type = bitmapTypeOfExtension(extensionOf(name), false);
  wxMemoryBuffer bytes;
  if (type == wxBITMAP_TYPE_INVALID || !readOpenEntry(bytes)) return nullptr;
  wxMemoryInputStream stream(bytes.GetData(), bytes.GetDataLen());
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(stream, type) || !image.IsOk()) return nullptr;
  if ((wanted.x >= 0 || wanted.y >= 0) && image.GetHeight() > 0) {
    double aspect = double(image.GetWidth()) / image.GetHeight();
    double w = wanted.x, h = wanted.y;
    double width = w / aspect > h ? h * aspect : w;
    double height = w / aspect > h ? h : w / aspect;
    int iw = static_cast<int>(width + 0.5), ih = static_cast<int>(height + 0.5);
    if (iw > 0 && ih > 0) image.Rescale(iw, ih, wxIMAGE_QUALITY_HIGH);
  }
  return new wxBitmap(image);
}

} // namespace graphics
