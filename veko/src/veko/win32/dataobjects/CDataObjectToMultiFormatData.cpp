/*
 * Turns an incoming data object into values looked up by format name, all read during
 * construction. The constructor enumerates the offered formats; read copies each memory block and
 * decodes the kinds it knows, handing object pointer records to readObjectPointer. Results pass
 * through add, which lets the first one fix the content type and keeps values and formatNames in
 * step. Later lookups use only these stored results.
 */
#include "veko/win32/dataobjects/CDataObjectToMultiFormatData.h"

#include <vector>

#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/dataobjects/ClipboardFormats.h"
#include "veko/win32/dataobjects/DropFiles.h"
#include "veko/win32/dataobjects/ObjectPointers.h"

namespace veko::win32 {

namespace {

// Zero bytes after a copied block, so that a text without its end still ends.
constexpr size_t BlockPadding = 10;

// Joins byte pairs, low byte first, up to a zero unit or the last whole pair: 41 00 42 00 00 00
// gives "AB". A trailing odd byte is ignored.
String textOfBlock(const uint8_t* block, size_t size) {
  std::u16string text;
  for (size_t at = 0; at + 1 < size; at += 2) {
    auto unit = static_cast<char16_t>(block[at] | block[at + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return String(text.data(), static_cast<int32_t>(text.size()));
}

} // namespace

CDataObjectToMultiFormatData::CDataObjectToMultiFormatData(IDataObject* d)
    : dataObject(d), contentType(String::fromLiteral("")), formatNames(CArray::create()) {
  P<IEnumFORMATETC> formats;
  if (!dataObject || dataObject->EnumFormatEtc(DATADIR_GET, formats) != S_OK || !formats) return;
  SFormatEtc format;
  uint32_t fetched = 0;
  while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) read(format);
}

CDataObjectToMultiFormatData::~CDataObjectToMultiFormatData() = default;

void CDataObjectToMultiFormatData::read(const SFormatEtc& format) {
  // Formats offered in global memory alone are read; one that combines it with other media is
  // passed over.
  if (format.tymed != TYMED_HGLOBAL) return;
  String name = getClipboardFormatName(format.format);
  SStgMedium medium;
  if (dataObject->GetData(format, medium) != S_OK || medium.tymed != TYMED_HGLOBAL || !medium.global) return;
  size_t size = medium.global->getSize();
  std::vector<uint8_t> block(medium.global->getData(), medium.global->getData() + size);
  block.resize(size + BlockPadding, 0);

  if (name.startsWith(String::fromLiteral("veko.objectPtr:"))) {
    readObjectPointer(name, block.data(), size);
  } else if (name.equals(u"UniformResourceLocatorW")) {
    add(String(multiformat::ContentTypeURI), String(multiformat::FormatString), textOfBlock(block.data(), size).get());
  } else if (format.format == CF_HDROP) {
    std::vector<String> paths;
    if (!readDropFiles(block.data(), size, paths)) return;
    P<IArray> uris = CArray::create();
    for (const String& path : paths) {
      try {
        uris->add(getPathes()->nativePathToURI(path)->toString().get());
      } catch (const CException&) {
        // A path that names no URI is left out of the list.
      }
    }
    // add keeps the enumerator itself, so callers of getData share one position and need to reset
    // it before walking the list.
    add(String(multiformat::ContentTypeMultipleURIs), String(multiformat::FormatStringEnum), uris->getConstEnum().get());
    // Counted after unusable paths were left out, so two paths of which one failed also give the
    // single form.
    if (uris->getCount() == 1) {
      add(String(multiformat::ContentTypeMultipleURIs), String(multiformat::FormatString), uris->getAt(0));
    }
  }
}

// For the name "veko.objectPtr:contentType=uri&format=string" this adds the object under type
// "uri" and format "string". The cut at the first "&" relies on both names being escaped. A record
// that yields no object, or a name of another shape, adds nothing.
void CDataObjectToMultiFormatData::readObjectPointer(const String& name, const uint8_t* block, size_t size) {
  P<IBase> value = readObjectPointerRecord(block, size);
  if (!value) return;
  String rest = name.substring(static_cast<int32_t>(std::char_traits<char>::length("veko.objectPtr:")), -1);
  String typePrefix = String::fromLiteral("contentType=");
  if (!rest.startsWith(typePrefix)) return;
  rest = rest.substring(typePrefix.getLength(), -1);
  CharPosition amp = rest.find(String::fromLiteral("&"));
  if (amp.isNone()) return;
  String type = rest.substring(0, amp.index);
  rest = rest.substring(amp.index + 1, -1);
  String formatPrefix = String::fromLiteral("format=");
  if (!rest.startsWith(formatPrefix)) return;
  rest = rest.substring(formatPrefix.getLength(), -1);
  CharPosition end = rest.find(String::fromLiteral("&"));
  String format = end.isNone() ? rest : rest.substring(0, end.index);
  // The offering side escaped both names; undoing that gives back the
  // content type and format it offered.
  add(CURI::percentDecode(type), CURI::percentDecode(format), value.get());
}

void CDataObjectToMultiFormatData::add(const String& type, const String& format, IBase* value) {
  // An empty contentType means that no type is settled yet. Once a file list has set the type for
  // multiple URIs, a single-URI entry that follows is dropped here.
  if (!contentType.isEmpty() && !contentType.equals(type)) return;
  contentType = type;
  if (values.lookup(format)) return;
  values.put(format, P<IBase>(value));
  formatNames->add(format.get());
}

bool CDataObjectToMultiFormatData::hasFormat(const String& format) { return values.lookup(format) != nullptr; }

P<IConstEnum> CDataObjectToMultiFormatData::getFormats() { return formatNames->getConstEnum(); }

P<IBase> CDataObjectToMultiFormatData::getData(const String& format) {
  P<IBase> value;
  if (!values.get(format, value)) return nullptr;
  return value;
}

} // namespace veko::win32
