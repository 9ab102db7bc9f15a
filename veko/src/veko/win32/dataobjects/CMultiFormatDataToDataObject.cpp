/*
 * Presents the values of multi-format data as clipboard formats and renders them on request. The
 * constructor walks the format names, and offer records each clipboard format together with an
 * association that tells which source format feeds it. GetData and GetDataHere both go through
 * render, which picks an association, has renderBytes build the bytes from the current value and
 * puts them into a new block or the caller's. Object pointers travel as tokens, which stay
 * registered until the destructor removes them.
 */
#include "veko/win32/dataobjects/CMultiFormatDataToDataObject.h"

#include <cstring>
#include <exception>

#include "veko/base/Cast.h"
#include "veko/containers/IEnum.h"
#include "veko/errors/CException.h"
#include "veko/text/IString.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/dataobjects/ClipboardFormats.h"
#include "veko/win32/dataobjects/DropFiles.h"
#include "veko/win32/dataobjects/ObjectPointers.h"

namespace veko::win32 {

namespace {

const char16_t* const UrlFormatName = u"UniformResourceLocatorW";

// A null or non-text value throws. In the constructor the error goes on to the creator, while in a
// render it is raised inside the try block of render.
String stringValue(const P<IBase>& value) {
  auto* text = castTo<IString>(value.get());
  if (!text) throw CCastError(value.get(), typeid(IString));
  return String(text);
}

P<IConstEnum> listValue(const P<IBase>& value) {
  auto* list = castTo<IConstEnum>(value.get());
  if (!list) throw CCastError(value.get(), typeid(IConstEnum));
  return P<IConstEnum>(list);
}

// The URI texts of a list, walked from its start; a non-text element
// counts but gives no text.
struct SUriList {
  std::vector<String> texts;
  int32_t count = 0;
  // Stays true for an empty list, which is therefore offered as CF_HDROP with no files.
  bool allFiles = true;
};

SUriList walk(IConstEnum& list) {
  SUriList result;
  // The source may hand out the same enumerator each time, already at its end after an earlier
  // walk; without the reset a second render could find no elements.
  list.reset();
  while (list.hasMore()) {
    PC<IBase> element = list.nextConst();
    ++result.count;
    auto* text = castTo<IString>(const_cast<IBase*>(element.get()));
    if (!text) {
      result.allFiles = false;
      // A null text holds the place of the element, so that texts and count stay equal in length
      // and texts[0] is the first element whatever its kind.
      result.texts.push_back(String());
      continue;
    }
    String uri(text);
    result.texts.push_back(uri);
    if (result.allFiles && !CURI(uri).isScheme(String::fromLiteral("file"))) result.allFiles = false;
  }
  return result;
}

bool isText(const String& value, const char16_t* constant) { return value.equals(constant); }

// Replaces the contents of bytes with one file-list block. Null texts and URIs that give an empty
// native path are left out, so the block may name fewer files than the list has elements. The size
// is computed first because writeDropFiles writes into memory that must already be there.
void appendDropFiles(const std::vector<String>& uris, std::vector<uint8_t>& bytes) {
  std::vector<String> paths;
  for (const String& text : uris) {
    if (text.isNull()) continue;
    String path = getPathes()->uriToNativePath(CURI(text), false);
    if (!path.isEmpty()) paths.push_back(path);
  }
  bytes.assign(getDropFilesSize(paths), 0);
  writeDropFiles(paths, bytes.data());
}

// Writes each 16-bit unit low byte first, then a two-byte zero: "Ab" becomes 41 00 62 00 00 00.
// Text without wide data gives just the terminator. textOfBlock on the receiving side reads this
// same layout.
void appendText(const String& text, std::vector<uint8_t>& bytes) {
  String wide = text.toTerminatedWChar();
  const char16_t* units = wide.wideData();
  for (int32_t i = 0; units && units[i]; ++i) {
    bytes.push_back(static_cast<uint8_t>(units[i]));
    bytes.push_back(static_cast<uint8_t>(units[i] >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
}

} // namespace

// CDataObjectToMultiFormatData takes this name apart again by its fixed pieces, so the prefix, the
// order of the two parts and the "&" must change in both places together.
String CMultiFormatDataToDataObject::getObjectPointerFormatName(const String& contentType, const String& formatName) {
  return String::fromLiteral("veko.objectPtr:contentType=") + CURI::percentEncode(contentType) + "&format=" +
         CURI::percentEncode(formatName);
}

// Values are read here only to decide what to offer; a render fetches them again. A "file" URI
// under the single-URI type gives three offers in this order: CF_HDROP, the URL format and the
// object pointer. The order matters to receivers that take the first format they understand, and
// enumeration follows it.
CMultiFormatDataToDataObject::CMultiFormatDataToDataObject(IMultiFormatData* d) : data(d) {
  String contentType = data->getContentType();
  ClipFormat urlFormat = registerClipboardFormat(String(UrlFormatName));
  P<IConstEnum> names = data->getFormats();
  while (names && names->hasMore()) {
    String formatName = nextAsString(*names);
    if (isText(formatName, multiformat::FormatString) && isText(contentType, multiformat::ContentTypeURI)) {
      String text = stringValue(data->getData(formatName));
      if (CURI(text).isScheme(String::fromLiteral("file"))) offer(contentType, formatName, CF_HDROP, false);
      offer(contentType, formatName, urlFormat, false);
    } else if (isText(formatName, multiformat::FormatStringEnum) &&
               isText(contentType, multiformat::ContentTypeMultipleURIs)) {
      SUriList list = walk(*listValue(data->getData(formatName)));
      if (list.allFiles) offer(contentType, formatName, CF_HDROP, false);
      if (list.count == 1) offer(contentType, formatName, urlFormat, false);
    }
    offer(contentType, formatName, registerClipboardFormat(getObjectPointerFormatName(contentType, formatName)), true);
  }
}

CMultiFormatDataToDataObject::~CMultiFormatDataToDataObject() {
  for (int32_t i = 0; i < associations.getCount(); ++i) {
    // A token of 0 means that the association was never rendered, so there is nothing to remove.
    if (associations[i].token) removeObjectPointer(associations[i].token);
  }
}

void CMultiFormatDataToDataObject::offer(const String& contentType, const String& formatName, ClipFormat format,
                                         bool objectPointer) {
  SFormatEtc record{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // An equal record is reused, so several associations can point at one format. Registration
  // ignores case, so format names that differ only in case can meet here.
  int32_t index = formats.indexOf(record);
  if (index < 0) {
    formats.add(record);
    index = formats.getCount() - 1;
  }
  SFormatAssoc assoc;
  assoc.contentType = contentType;
  assoc.formatName = formatName;
  assoc.formatIndex = index;
  assoc.objectPointer = objectPointer;
  associations.add(assoc);
}

bool CMultiFormatDataToDataObject::renderBytes(SFormatAssoc& assoc, ClipFormat format, std::vector<uint8_t>& bytes) {
  if (assoc.objectPointer) {
    // Fetched before the lock is taken, so that the source's code does not run while tokenLock is
    // held.
    P<IBase> value = data->getData(assoc.formatName);
    std::lock_guard<std::mutex> guard(tokenLock);
    // One token per association, bound to the value of the last render;
    // the table keeps that value alive while this data object lives.
    if (assoc.token == 0) assoc.token = addObjectPointer(value.get());
    else replaceObjectPointer(assoc.token, value.get());
    bytes.assign(ObjectPointerRecordSize, 0);
    writeObjectPointerRecord(assoc.token, bytes.data());
    return true;
  }
  // Registering a known name returns its existing number, so this matches the format offered by
  // the constructor.
  ClipFormat urlFormat = registerClipboardFormat(String(UrlFormatName));
  if (isText(assoc.contentType, multiformat::ContentTypeURI) && isText(assoc.formatName, multiformat::FormatString)) {
    String text = stringValue(data->getData(assoc.formatName));
    if (format == CF_HDROP) appendDropFiles({text}, bytes);
    else if (format == urlFormat) appendText(text, bytes);
    else return false;
    return true;
  }
  if (isText(assoc.contentType, multiformat::ContentTypeMultipleURIs) &&
      isText(assoc.formatName, multiformat::FormatStringEnum)) {
    // The list is walked afresh. If it no longer has exactly one element, a request for the URL
    // format is refused even though it was offered.
    SUriList list = walk(*listValue(data->getData(assoc.formatName)));
    if (format == CF_HDROP) appendDropFiles(list.texts, bytes);
    else if (format == urlFormat && list.count == 1 && !list.texts[0].isNull()) appendText(list.texts[0], bytes);
    else return false;
    return true;
  }
  return false;
}

HRESULT CMultiFormatDataToDataObject::render(const SFormatEtc& request, SStgMedium& medium, bool intoCallersBlock) {
  int32_t found = -1;
  // Searched from the end, so when several associations share a format the one offered last is
  // rendered.
  for (int32_t i = associations.getCount() - 1; i >= 0 && found < 0; --i) {
    if (formats[associations[i].formatIndex] == request) found = i;
  }
  if (found < 0) return DV_E_FORMATETC;
  std::vector<uint8_t> bytes;
  try {
    // The bytes are complete before the medium is touched, so a failed render leaves the caller's
    // block as it was.
    if (!renderBytes(associations[found], request.format, bytes)) return DV_E_FORMATETC;
  } catch (const std::exception&) {
    // A value that cannot be read must not leave the call.
    return E_FAIL;
  }
  if (intoCallersBlock && medium.global) {
    // A block that is too small is refused whole, not filled in part. In a larger one the bytes
    // after the data keep their old contents.
    if (medium.global->getSize() < bytes.size()) return STG_E_MEDIUMFULL;
    std::memcpy(medium.global->getData(), bytes.data(), bytes.size());
    return S_OK;
  }
  // Also reached from GetDataHere when the caller's medium holds no block; the new block is then
  // handed back through the medium.
  P<CGlobalMemory> block = CGlobalMemory::create(bytes.size());
  std::memcpy(block->getData(), bytes.data(), bytes.size());
  medium.tymed = TYMED_HGLOBAL;
  medium.global = block;
  return S_OK;
}

HRESULT CMultiFormatDataToDataObject::GetData(const SFormatEtc& format, SStgMedium& medium) {
  // A bit test, since a caller may accept several media at once; global memory only has to be
  // among them.
  if (!(format.tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
  medium.tymed = TYMED_HGLOBAL;
  medium.global = nullptr;
  return render(format, medium, false);
}

HRESULT CMultiFormatDataToDataObject::GetDataHere(const SFormatEtc& format, SStgMedium& medium) {
  // Unlike GetData, this needs global memory alone, because the medium already exists and can be
  // of one kind only.
  if (format.tymed != TYMED_HGLOBAL) return DV_E_TYMED;
  return render(format, medium, true);
}

// Checks the offered formats without fetching a value, so S_OK does not promise that a later
// GetData succeeds: the value may have changed or fail to convert.
HRESULT CMultiFormatDataToDataObject::QueryGetData(const SFormatEtc& format) {
  if (!(format.tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
  return formats.indexOf(format) >= 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT CMultiFormatDataToDataObject::GetCanonicalFormatEtc(const SFormatEtc& format, SFormatEtc& canonical) {
  canonical = format;
  // Rendering never looks at the target device, so requests that differ only in it have the same
  // canonical form.
  canonical.targetDevice = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT CMultiFormatDataToDataObject::SetData(const SFormatEtc&, SStgMedium&, bool) { return E_NOTIMPL; }

HRESULT CMultiFormatDataToDataObject::EnumFormatEtc(uint32_t direction, P<IEnumFORMATETC>& out) {
  out = nullptr;
  if (direction == DATADIR_SET) return E_NOTIMPL;
  // The enumerator holds a reference to this data object, so it stays usable after the caller lets
  // go of the object. Any direction other than DATADIR_SET gets the same list.
  out = P<IEnumFORMATETC>(new CFormatEnum(this, 0), adoptRef);
  return S_OK;
}

HRESULT CMultiFormatDataToDataObject::DAdvise(const SFormatEtc&, uint32_t, IBase*, uint32_t*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT CMultiFormatDataToDataObject::DUnadvise(uint32_t) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT CMultiFormatDataToDataObject::EnumDAdvise(P<IBase>&) { return OLE_E_ADVISENOTSUPPORTED; }

// ---- format enumerator ----

CMultiFormatDataToDataObject::CFormatEnum::CFormatEnum(CMultiFormatDataToDataObject* d, int32_t p)
    : dataObject(d), position(p) {}

// Copies up to count records and moves on by as many. With 3 formats, position 2 and count 5 it
// copies one, sets fetched to 1 and returns S_FALSE. Null records copy nothing, and fetched may be
// null.
HRESULT CMultiFormatDataToDataObject::CFormatEnum::Next(uint32_t count, SFormatEtc* records, uint32_t* fetched) {
  uint32_t copied = 0;
  int32_t total = dataObject->getFormatCount();
  while (copied < count && records && position < total) records[copied++] = dataObject->getFormat(position++);
  if (fetched) *fetched = copied;
  return copied == count ? S_OK : S_FALSE;
}

HRESULT CMultiFormatDataToDataObject::CFormatEnum::Skip(uint32_t count) {
  int32_t total = dataObject->getFormatCount();
  // Compared in 64 bits, so a count above the int32_t range is not taken for a negative one. Past
  // this test count is at most total - position, which makes the cast below exact.
  if (static_cast<int64_t>(total) - position < count) {
    position = total;
    return S_FALSE;
  }
  position += static_cast<int32_t>(count);
  return S_OK;
}

HRESULT CMultiFormatDataToDataObject::CFormatEnum::Reset() {
  position = 0;
  return S_OK;
}

HRESULT CMultiFormatDataToDataObject::CFormatEnum::Clone(P<IEnumFORMATETC>& clone) {
  // The copy starts at the current position and then moves independently, over the same data
  // object.
  clone = P<IEnumFORMATETC>(new CFormatEnum(dataObject.get(), position), adoptRef);
  return S_OK;
}

} // namespace veko::win32
