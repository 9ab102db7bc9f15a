/*
 * Manages raw shell ID lists and converts them to "shellid" URIs and back. The changing methods
 * build a complete new block first and hand it to replace, which swaps the pointer and frees the
 * old block. Pointers to items lead straight into the current block, so they end with the next
 * change. The URI parser builds its result through appendItem, one path segment at a time.
 */
#include "veko/win32/shell/CItemIDList.h"

#include <cstring>
#include <string_view>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/uri/CURI.h"
#include "veko/values/HexString.h"

namespace veko::win32 {

namespace {

[[noreturn]] void throwOutOfMemory() { throw CError(String::fromLiteral(u"could not allocate memory")); }

// Null stays null and is no error; a null result for a list that exists is reported as lack of
// memory.
ITEMIDLIST* copyOrThrow(const ITEMIDLIST* raw) {
  if (!raw) return nullptr;
  ITEMIDLIST* copy = copyRawItemIDList(raw);
  if (!copy) throwOutOfMemory();
  return copy;
}

} // namespace

CItemIDList::CItemIDList(const CItemIDList& other) : CObject(), list(copyOrThrow(other.list)) {}

CItemIDList::CItemIDList(ITEMIDLIST* raw, bool copy) : list(copy ? copyOrThrow(raw) : raw) {}

CItemIDList::CItemIDList(const ITEMIDLIST* raw) : list(copyOrThrow(raw)) {}

CItemIDList::~CItemIDList() { freeShellMemory(list); }

CItemIDList& CItemIDList::operator=(const CItemIDList& other) {
  assign(other);
  return *this;
}

// newList must not be the current list, which is freed here; it may have been built from it, as
// the callers finish reading before this call.
void CItemIDList::replace(ITEMIDLIST* newList) {
  ITEMIDLIST* old = list;
  list = newList;
  freeShellMemory(old);
}

void CItemIDList::assign(const CItemIDList& other) {
  if (&other != this) replace(copyOrThrow(other.list));
}

// The copy is made before the old list is freed, so raw may also point into the current list.
void CItemIDList::setCopy(const ITEMIDLIST* raw) {
  if (raw == list) return;
  replace(copyOrThrow(raw));
}

void CItemIDList::attach(ITEMIDLIST* raw) {
  // Attaching the list already held must do nothing: replace would free the block it had just
  // stored.
  if (raw != list) replace(raw);
}

ITEMIDLIST* CItemIDList::detach() {
  ITEMIDLIST* raw = list;
  // Without this reset the destructor would free a list that now belongs to the caller.
  list = nullptr;
  return raw;
}

bool CItemIDList::isEmpty() const { return isEmptyItemIDList(list); }

const SHITEMID* CItemIDList::getFirstItem() const {
  if (!list || getItemSize(&list->mkid) == 0) return nullptr;
  return &list->mkid;
}

// The step uses the item's own size and checks no bounds, so item must be a real item of a
// terminated list, not its terminator.
const SHITEMID* CItemIDList::getNextItem(const SHITEMID* item) const {
  if (!item) return nullptr;
  const SHITEMID* next = skipItem(item);
  return getItemSize(next) == 0 ? nullptr : next;
}

// An item's size counts its own 2-byte size field. Appending a 3-byte item to a list with 4 bytes
// of items allocates 4 + 3 + 2 = 9 bytes, with the zero terminator at offsets 7 and 8. The item
// may lie in this list, since the old block is freed last.
void CItemIDList::appendItem(const SHITEMID* item) {
  size_t oldLength = getItemIDListDataLength(list);
  size_t itemLength = getItemSize(item);
  auto* bytes = static_cast<uint8_t*>(allocateShellMemory(oldLength + itemLength + 2));
  if (!bytes) throwOutOfMemory();
  if (oldLength) std::memcpy(bytes, list, oldLength);
  std::memcpy(bytes + oldLength, item, itemLength);
  bytes[oldLength + itemLength] = 0;
  bytes[oldLength + itemLength + 1] = 0;
  replace(reinterpret_cast<ITEMIDLIST*>(bytes));
}

void CItemIDList::append(const ITEMIDLIST* other) {
  ITEMIDLIST* joined = concatItemIDLists(list, other);
  if (!joined) throwOutOfMemory();
  replace(joined);
}

bool CItemIDList::removeLastItem() {
  const SHITEMID* last = getLastItem(list);
  if (!last) return false;
  // The bytes in front of the last item: with items of 4 and 3 bytes, keep is 4; with a single
  // item it is 0.
  size_t keep = static_cast<size_t>(reinterpret_cast<const uint8_t*>(last) - reinterpret_cast<const uint8_t*>(list));
  ITEMIDLIST* shorter = allocateItemIDList(list, keep);
  if (!shorter) throwOutOfMemory();
  replace(shorter);
  return true;
}

// Shortens a copy, so this list stays whole and can still supply the last item. The outputs are
// set after the last read of this list, so one of them may be the pointer that holds this object.
void CItemIDList::split(P<CItemIDList>& parent, P<CItemIDList>& last) const {
  P<CItemIDList> copy = createCItemIDListCopy(*this);
  if (copy->removeLastItem()) {
    P<CItemIDList> item = createEmptyCItemIDList();
    item->appendItem(getLastItem(list));
    parent = copy;
    last = item;
  } else {
    last = copy;
    parent = nullptr;
  }
}

P<CItemIDList> createEmptyCItemIDList() { return makeP<CItemIDList>(); }

P<CItemIDList> createCItemIDListCopy(const CItemIDList& other) { return makeP<CItemIDList>(other); }

P<CItemIDList>& createCItemIDList(P<CItemIDList>& out, ITEMIDLIST* raw, bool copy) {
  out = makeP<CItemIDList>(raw, copy);
  return out;
}

// An item with the data bytes 1f 50 gives "shellid:/1f50", or "shellid:/1f50/" for a folder. The
// root already ends with "/", so it gets no second one.
P<IURI> itemIDListToShellURI(const ITEMIDLIST* list, bool folder) {
  String path = String::fromLiteral(u"");
  if (list) {
    for (const SHITEMID* item = &list->mkid; getItemSize(item) != 0; item = skipItem(item)) {
      path = path + u"/" + toHexString(getItemData(item), static_cast<int32_t>(getItemDataSize(item)));
    }
  }
  if (path.isEmpty()) path = String::fromLiteral(u"/");
  String text = u"shellid:" + path;
  if (folder && !text.endsWith(String::fromLiteral(u"/"))) text = text + u"/";
  return CURI::create(text);
}

P<IURI> itemIDListToShellURI(const CItemIDList& list, bool folder) { return itemIDListToShellURI(list.get(), folder); }

P<CItemIDList> shellURIToItemIDList(const IURI& uri) {
  auto* uriObject = const_cast<IURI*>(&uri);
  if (!uri.isScheme(String::fromLiteral(u"shellid"))) throw CURITypeNotSupportedError(uriObject);
  // Items are split at the separators of the written form: an escaped "/"
  // would split the decoded path into items that print as another URI.
  String raw = uri.getRawPath().toUpperCase();
  // The path was put in upper case so that "%2f" is found as well.
  if (!raw.find(String::fromLiteral(u"%2F")).isNone()) throw CURIFormatError(uriObject);
  // Walked as UTF-16 units: indexing a String may count from its start.
  String decoded = uri.getPath().toUTF16();
  // The view points into decoded, which must stay alive and unchanged until the loop is done.
  std::u16string_view path(decoded.wideData());
  // One trailing "/" is the folder mark, not a separator: "/1f50/" is read as "/1f50". The length
  // test keeps the root path "/" intact.
  if (path.size() > 1 && path.back() == u'/') path.remove_suffix(1);
  P<CItemIDList> result = createEmptyCItemIDList();
  if (path.empty() || path.front() != u'/') throw CURIFormatError(uriObject);
  if (path.size() == 1) return result;
  // A last item without data would print as the folder mark and be lost.
  if (path.back() == u'/') throw CURIFormatError(uriObject);

  P<IMemoryBlock> block = CMemoryBlock::create();
  size_t start = 1;
  for (;;) {
    size_t end = path.find(u'/', start);
    if (end == std::u16string_view::npos) end = path.size();
    // An item's size is 16 bits: a longer segment cannot be one item.
    if ((end - start) / 2 > MaxItemDataSize) throw CURIFormatError(uriObject);
    // The bytes go in from offset 2, leaving room for the size field: "1f50" makes a block of 4
    // bytes. A size of 2 therefore means no data, which is accepted for a middle segment.
    fromHexString(String(path.data() + start, static_cast<int32_t>(end - start)), block.get(), 2);
    // A first or last item without data (a lone digit: "/0", "/1f50/0")
    // would print as no list, a host name or the folder mark.
    if (block->getSize() == 2 && (start == 1 || end >= path.size())) throw CURIFormatError(uriObject);
    // The size can be set only now that the data length is known. appendItem copies the item, so
    // the next segment can reuse the block.
    setItemSize(reinterpret_cast<SHITEMID*>(block->getData()), static_cast<uint16_t>(block->getSize()));
    result->appendItem(reinterpret_cast<const SHITEMID*>(block->getData()));
    if (end >= path.size()) break;
    start = end + 1;
  }
  return result;
}

} // namespace veko::win32
