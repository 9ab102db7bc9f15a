/*
 * Converts between data objects and GTK selections in both directions. Going out, createTargetList
 * gives each format it can translate a GTK target with an info number, and fillSelection later
 * uses that number to choose which block to fetch and how to recode it. Coming in, parseUriList
 * splits a received list, and createIncomingDataObject packs the URIs and the text into memory
 * blocks behind the data object interface. The info numbers tie listing to rendering, so those two
 * functions have to change together.
 */
#include "veko/gui/win32/dnd/DataTargets.h"

#include <cstring>

#include "veko/base/CObject.h"
#include "veko/win32/dataobjects/ClipboardFormats.h"
#include "veko/win32/dataobjects/DropFiles.h"

namespace veko::gui::win32::targets {

using veko::win32::ClipFormat;
using veko::win32::HRESULT;
using veko::win32::IDataObject;
using veko::win32::SFormatEtc;
using veko::win32::SStgMedium;

namespace {

const char* const UriListTarget = "text/uri-list";
const char* const ObjectPointerPrefix = "veko.objectPtr:";

ClipFormat urlFormat() { return veko::win32::registerClipboardFormat(String::fromLiteral("UniformResourceLocatorW")); }

// An object that cannot enumerate gives an empty list, so callers see no formats instead of an
// error. The loop stops at the first Next that does not deliver exactly one record.
std::vector<SFormatEtc> formatsOf(IDataObject& data) {
  std::vector<SFormatEtc> list;
  P<veko::win32::IEnumFORMATETC> formats;
  if (data.EnumFormatEtc(veko::win32::DATADIR_GET, formats) != veko::win32::S_OK || !formats) return list;
  SFormatEtc record;
  uint32_t fetched = 0;
  while (formats->Next(1, &record, &fetched) == veko::win32::S_OK && fetched == 1) list.push_back(record);
  return list;
}

// Copies the block out of the medium, so the bytes stay usable after the medium is gone. On
// failure the caller's vector is left as it was.
bool fetch(IDataObject& data, ClipFormat format, std::vector<uint8_t>& bytes) {
  SFormatEtc request{format, nullptr, veko::win32::DVASPECT_CONTENT, -1, veko::win32::TYMED_HGLOBAL};
  SStgMedium medium;
  if (data.GetData(request, medium) != veko::win32::S_OK || !medium.global) return false;
  bytes.assign(medium.global->getData(), medium.global->getData() + medium.global->getSize());
  return true;
}

// UTF-16 little-endian text up to its 0 character.
std::string utf16ToUtf8(const std::vector<uint8_t>& bytes) {
  std::u16string units;
  // Testing i + 1 ignores an odd last byte: 5 bytes give at most 2 units. The low byte comes
  // first, so 41 00 becomes 0x0041.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return String::copyWChar(units.c_str()).toStdString();
}

// Inverse of utf16ToUtf8, with the two zero bytes at which that function stops: "A" becomes 41 00
// 00 00, and empty text becomes the terminator alone.
std::vector<uint8_t> utf8ToUtf16(const std::string& text) {
  String wide = String::fromUTF8(text).toTerminatedWChar();
  std::vector<uint8_t> bytes;
  for (const char16_t* p = wide.wideData(); p && *p; ++p) {
    bytes.push_back(static_cast<uint8_t>(*p));
    bytes.push_back(static_cast<uint8_t>(*p >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// Fixed blocks of formats, as data that came from outside.
class CIncomingDataObject : public CObject, public virtual IDataObject {
public:
  void add(ClipFormat format, std::vector<uint8_t> bytes) {
    // records and blocks run in parallel: entry i of one describes entry i of the other, so both
    // must grow together.
    records.push_back({format, nullptr, veko::win32::DVASPECT_CONTENT, -1, veko::win32::TYMED_HGLOBAL});
    blocks.push_back(std::move(bytes));
  }
  bool isEmpty() const { return records.empty(); }

  HRESULT GetData(const SFormatEtc& format, SStgMedium& medium) override {
    // tymed is a bit mask, so a request naming several media passes as long as global memory is
    // among them.
    if (!(format.tymed & veko::win32::TYMED_HGLOBAL)) return veko::win32::DV_E_TYMED;
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i].format != format.format) continue;
      medium.tymed = veko::win32::TYMED_HGLOBAL;
      // Each request gets a fresh copy, so the receiver can change its block without touching the
      // stored one. An empty block skips memcpy, whose source pointer could be null.
      medium.global = veko::win32::CGlobalMemory::create(blocks[i].size());
      if (!blocks[i].empty()) std::memcpy(medium.global->getData(), blocks[i].data(), blocks[i].size());
      return veko::win32::S_OK;
    }
    return veko::win32::DV_E_FORMATETC;
  }
  HRESULT GetDataHere(const SFormatEtc&, SStgMedium&) override { return veko::win32::E_NOTIMPL; }
  HRESULT QueryGetData(const SFormatEtc& format) override {
    for (const SFormatEtc& record : records) {
      if (record.format == format.format) return veko::win32::S_OK;
    }
    return veko::win32::DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(const SFormatEtc& format, SFormatEtc& canonical) override {
    canonical = format;
    return veko::win32::DATA_S_SAMEFORMATETC;
  }
  HRESULT SetData(const SFormatEtc&, SStgMedium&, bool) override { return veko::win32::E_NOTIMPL; }
  HRESULT EnumFormatEtc(uint32_t direction, P<veko::win32::IEnumFORMATETC>& out) override {
    // Cleared first, so a refused direction leaves the caller with null and not an old enumerator.
    out = nullptr;
    if (direction != veko::win32::DATADIR_GET) return veko::win32::E_NOTIMPL;
    out = makeP<CEnum>(this);
    return veko::win32::S_OK;
  }
  HRESULT DAdvise(const SFormatEtc&, uint32_t, IBase*, uint32_t*) override {
    return veko::win32::OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT DUnadvise(uint32_t) override { return veko::win32::OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(P<IBase>&) override { return veko::win32::OLE_E_ADVISENOTSUPPORTED; }

private:
  // A cursor over the owner's records. It holds a P to the data object because it reads the
  // records from there on each Next instead of copying them.
  class CEnum : public CObject, public virtual veko::win32::IEnumFORMATETC {
  public:
    explicit CEnum(CIncomingDataObject* o, size_t p = 0) : owner(o), position(p) {}
    HRESULT Next(uint32_t count, SFormatEtc* out, uint32_t* fetched) override {
      // With 2 records left and a count of 3, two are copied, fetched becomes 2 and the answer is
      // S_FALSE.
      uint32_t n = 0;
      while (n < count && out && position < owner->records.size()) out[n++] = owner->records[position++];
      if (fetched) *fetched = n;
      return n == count ? veko::win32::S_OK : veko::win32::S_FALSE;
    }
    HRESULT Skip(uint32_t count) override {
      // Skipping past the end stops at the end: from position 1 of 2 records, Skip(5) reaches 6
      // and is set back to 2.
      position += count;
      if (position <= owner->records.size()) return veko::win32::S_OK;
      position = owner->records.size();
      return veko::win32::S_FALSE;
    }
    HRESULT Reset() override {
      position = 0;
      return veko::win32::S_OK;
    }
    HRESULT Clone(P<veko::win32::IEnumFORMATETC>& clone) override {
      // The clone starts at the same position and then advances on its own.
      clone = makeP<CEnum>(owner.get(), position);
      return veko::win32::S_OK;
    }

  private:
    P<CIncomingDataObject> owner;
    size_t position;
  };

  std::vector<SFormatEtc> records;
  std::vector<std::vector<uint8_t>> blocks;
};

} // namespace

GtkTargetList* createTargetList(IDataObject& data) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  ClipFormat url = urlFormat();
  for (const SFormatEtc& record : formatsOf(data)) {
    if (record.format == veko::win32::CF_HDROP) {
      gtk_target_list_add(list, gdk_atom_intern_static_string(UriListTarget), 0, InfoUriList);
    } else if (record.format == url) {
      gtk_target_list_add_text_targets(list, InfoText);
    } else {
      std::string name = veko::win32::getClipboardFormatName(record.format).toStdString();
      // rfind from position 0 can match only at the start, which makes this a prefix test. Formats
      // with other names get no target.
      if (name.rfind(ObjectPointerPrefix, 0) != 0) continue;
      // The format number travels inside the info number: 0xC123 becomes 0x1C123, and
      // fillSelection subtracts InfoObject again.
      gtk_target_list_add(list, gdk_atom_intern(name.c_str(), FALSE), GTK_TARGET_SAME_APP, InfoObject + record.format);
    }
  }
  return list;
}

bool fillSelection(IDataObject& data, GtkSelectionData* selection, guint info) {
  std::vector<uint8_t> bytes;
  if (info == InfoUriList) {
    std::vector<String> paths;
    if (!fetch(data, veko::win32::CF_HDROP, bytes) || !veko::win32::readDropFiles(bytes.data(), bytes.size(), paths))
      return false;
    std::vector<gchar*> uris;
    for (const String& path : paths) {
      // Gives null for a path that cannot become a URI, such as a relative one; that path is left
      // out and the others still go through.
      gchar* uri = g_filename_to_uri(path.toStdString().c_str(), nullptr, nullptr);
      if (uri) uris.push_back(uri);
    }
    // GTK reads the array up to a null entry. The freeing loop meets that entry too, which g_free
    // accepts.
    uris.push_back(nullptr);
    bool ok = gtk_selection_data_set_uris(selection, uris.data());
    for (gchar* uri : uris) g_free(uri);
    return ok;
  }
  if (info == InfoText) {
    if (!fetch(data, urlFormat(), bytes)) return false;
    std::string text = utf16ToUtf8(bytes);
    return gtk_selection_data_set_text(selection, text.c_str(), static_cast<gint>(text.size()));
  }
  if (info > InfoObject) {
    if (!fetch(data, info - InfoObject, bytes)) return false;
    // The 8 is the unit size in bits, so the bytes pass through without any change of byte order.
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8, bytes.data(),
                           static_cast<gint>(bytes.size()));
    return true;
  }
  return false;
}

std::vector<std::string> parseUriList(const std::string& list) {
  std::vector<std::string> uris;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#' && line[0] != '\0') uris.push_back(line);
    // Without a final line feed, end is the list's size, so start moves past it and the loop ends.
    start = end + 1;
  }
  return uris;
}

P<IDataObject> createIncomingDataObject(const std::vector<std::string>& uris, const char* text) {
  P<CIncomingDataObject> object = makeP<CIncomingDataObject>();
  std::vector<String> paths;
  for (const std::string& uri : uris) {
    // URIs that are not local files give null here and stay out of the file list.
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (path) paths.push_back(String::fromUTF8(path));
    g_free(path);
  }
  if (!paths.empty()) {
    // The size and the contents must come from the same paths, since writeDropFiles is given no
    // length to check against.
    std::vector<uint8_t> block(veko::win32::getDropFilesSize(paths), 0);
    veko::win32::writeDropFiles(paths, block.data());
    object->add(veko::win32::CF_HDROP, std::move(block));
  }
  // A single URI takes precedence over the text. Several URIs without a text leave just the file
  // list, if any of them named a file.
  if (uris.size() == 1) object->add(urlFormat(), utf8ToUtf16(uris[0]));
  else if (text) object->add(urlFormat(), utf8ToUtf16(text));
  if (object->isEmpty()) return nullptr;
  return object;
}

} // namespace veko::gui::win32::targets
