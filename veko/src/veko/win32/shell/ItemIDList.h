#pragma once

#include <cstddef>
#include <cstdint>

namespace veko::win32 {

// The raw item ID list of the shell namespace, in the byte layout that
// "shellid" URIs carry: items of a 16-bit little-endian size (counting its
// own two bytes) followed by size - 2 data bytes, ended by a 16-bit zero.
// The empty list (only the terminator) names the desktop. Items may start at
// odd addresses, so sizes are read and written byte by byte, never through a
// 16-bit load.
struct SHITEMID {
  uint8_t cb[2];
  uint8_t abID[1];
};

struct ITEMIDLIST {
  SHITEMID mkid;
};

// The largest item: its size must fit the 16-bit field.
inline constexpr size_t MaxItemSize = 0xFFFF;
inline constexpr size_t MaxItemDataSize = MaxItemSize - 2;

inline uint16_t getItemSize(const SHITEMID* item) {
  return static_cast<uint16_t>(item->cb[0] | (item->cb[1] << 8));
}
inline void setItemSize(SHITEMID* item, uint16_t size) {
  item->cb[0] = static_cast<uint8_t>(size & 0xFF);
  item->cb[1] = static_cast<uint8_t>(size >> 8);
}
inline const uint8_t* getItemData(const SHITEMID* item) { return item->abID; }
inline size_t getItemDataSize(const SHITEMID* item) {
  uint16_t size = getItemSize(item);
  return size > 2 ? size - 2u : 0u;
}

// The item after `item`, which may be the terminator.
inline const SHITEMID* skipItem(const SHITEMID* item) {
  return reinterpret_cast<const SHITEMID*>(reinterpret_cast<const uint8_t*>(item) + getItemSize(item));
}

// Sum of the items' sizes, without the terminator.
size_t getItemIDListDataLength(const ITEMIDLIST* list);
// Sum of the items' sizes plus the terminator; 0 for a null list.
size_t getItemIDListLength(const ITEMIDLIST* list);
int32_t getItemIDListItemCount(const ITEMIDLIST* list);
// The last item, or null for a null or empty list.
const SHITEMID* getLastItem(const ITEMIDLIST* list);
bool isEmptyItemIDList(const ITEMIDLIST* list);
// Byte-wise equality of two lists (null equals only null).
bool equalItemIDLists(const ITEMIDLIST* a, const ITEMIDLIST* b);

// Shell memory: lists handed across the shell layer are malloc blocks that
// the receiver frees with freeShellMemory (stands in for the shell's and
// COM's task allocators, which are one and the same here).
void* allocateShellMemory(size_t size) noexcept;
void freeShellMemory(void* block) noexcept;

// New lists in shell memory; null when memory runs out.
ITEMIDLIST* allocateItemIDList(const void* items, size_t itemsLength) noexcept;
ITEMIDLIST* copyRawItemIDList(const ITEMIDLIST* list) noexcept;
// The concatenation of the items of `first` (may be null) and of `second`.
ITEMIDLIST* concatItemIDLists(const ITEMIDLIST* first, const ITEMIDLIST* second) noexcept;
// A one-item list of the given data; null when the data does not fit an
// item or memory runs out.
ITEMIDLIST* makeOneItemList(const void* data, size_t dataLength) noexcept;

} // namespace veko::win32
