#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/win32/shell/ItemIDList.h"

namespace veko {
class IURI;
}

namespace veko::win32 {

// Owns one raw item ID list in shell memory, or none. A null list and an
// empty list differ: the first holds nothing, the second names the desktop.
// Every replacing operation builds the new list in one block and frees the
// old one only after, so a failure leaves the previous list in place.
class CItemIDList : public CObject {
public:
  CItemIDList() = default;
  CItemIDList(const CItemIDList& other);
  // With `copy`, a copy of `raw`; without, takes over `raw`, which must
  // come from shell memory.
  CItemIDList(ITEMIDLIST* raw, bool copy);
  // A copy of `raw` (nothing for null).
  explicit CItemIDList(const ITEMIDLIST* raw);
  ~CItemIDList() override;
  CItemIDList& operator=(const CItemIDList& other);

  void assign(const CItemIDList& other);
  // Frees the list, then holds a copy of `raw` (nothing for null).
  void setCopy(const ITEMIDLIST* raw);
  // Frees the list and takes over `raw`.
  void attach(ITEMIDLIST* raw);
  // Hands the list to the caller, who frees it with freeShellMemory.
  ITEMIDLIST* detach();

  const ITEMIDLIST* get() const { return list; }
  bool isNull() const { return list == nullptr; }
  // True only for a list whose first size is 0 (the desktop).
  bool isEmpty() const;
  const SHITEMID* getFirstItem() const;
  const SHITEMID* getNextItem(const SHITEMID* item) const;
  int32_t getItemCount() const { return getItemIDListItemCount(list); }
  // Bytes of the list with its terminator; 0 for a null list.
  size_t getLength() const { return getItemIDListLength(list); }

  // The current items (none for a null list), the item, the terminator.
  void appendItem(const SHITEMID* item);
  void append(const ITEMIDLIST* other);
  void append(const CItemIDList& other) { append(other.list); }
  bool removeLastItem();
  // parent: all items but the last; last: a list of the last item. For a
  // null or empty list, parent is null and last is a copy of this list.
  void split(P<CItemIDList>& parent, P<CItemIDList>& last) const;

  bool equals(const CItemIDList& other) const { return equalItemIDLists(list, other.list); }

private:
  void replace(ITEMIDLIST* newList);

  ITEMIDLIST* list = nullptr;
};

P<CItemIDList> createEmptyCItemIDList();
P<CItemIDList> createCItemIDListCopy(const CItemIDList& other);
// Sets `out` to a new list over `raw` (see the constructor) and returns it.
P<CItemIDList>& createCItemIDList(P<CItemIDList>& out, ITEMIDLIST* raw, bool copy);

// "shellid:" and, per item, "/" + its data in lower-case hexadecimal;
// "shellid:/" for a null or empty list; a folder URI ends with "/".
P<IURI> itemIDListToShellURI(const CItemIDList& list, bool folder);
P<IURI> itemIDListToShellURI(const ITEMIDLIST* list, bool folder);
// The list of a "shellid" URI. Throws CURITypeNotSupportedError for another
// scheme, CURIFormatError for a path that does not begin with "/" or for a
// segment too long for one item or a first or last item without data,
// CParseError for a non-hexadecimal segment.
// "shellid:/" gives a list object with no raw list at all.
P<CItemIDList> shellURIToItemIDList(const IURI& uri);

} // namespace veko::win32
