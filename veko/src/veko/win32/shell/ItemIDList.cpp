/*
 * Walks, measures, copies and joins raw item ID lists. A walk starts at the first item and moves
 * on by each item's size until it reads a size of 0. No function takes the length of an input
 * list, so callers must pass lists that end with the terminator. The functions that build lists
 * reserve two more bytes for it and return blocks that the caller frees with freeShellMemory.
 */
#include "veko/win32/shell/ItemIDList.h"

#include <cstdlib>
#include <cstring>

namespace veko::win32 {

namespace {

const SHITEMID* firstItem(const ITEMIDLIST* list) { return &list->mkid; }

} // namespace

size_t getItemIDListDataLength(const ITEMIDLIST* list) {
  if (!list) return 0;
  size_t length = 0;
  for (const SHITEMID* item = firstItem(list); getItemSize(item) != 0; item = skipItem(item)) {
    length += getItemSize(item);
  }
  return length;
}

// A null list has length 0 and the empty list length 2, so the two stay distinguishable.
size_t getItemIDListLength(const ITEMIDLIST* list) { return list ? getItemIDListDataLength(list) + 2 : 0; }

int32_t getItemIDListItemCount(const ITEMIDLIST* list) {
  if (!list) return 0;
  int32_t count = 0;
  for (const SHITEMID* item = firstItem(list); getItemSize(item) != 0; item = skipItem(item)) ++count;
  return count;
}

const SHITEMID* getLastItem(const ITEMIDLIST* list) {
  if (!list) return nullptr;
  const SHITEMID* last = nullptr;
  for (const SHITEMID* item = firstItem(list); getItemSize(item) != 0; item = skipItem(item)) last = item;
  return last;
}

bool isEmptyItemIDList(const ITEMIDLIST* list) { return list && getItemSize(firstItem(list)) == 0; }

bool equalItemIDLists(const ITEMIDLIST* a, const ITEMIDLIST* b) {
  if (!a || !b) return a == b;
  size_t length = getItemIDListLength(a);
  // Lengths are compared first so that memcmp never reads past the end of the shorter list.
  return length == getItemIDListLength(b) && std::memcmp(a, b, length) == 0;
}

// malloc may answer a request for 0 bytes with null, which callers would take for lack of memory,
// so at least one byte is asked for.
void* allocateShellMemory(size_t size) noexcept { return std::malloc(size ? size : 1); }

void freeShellMemory(void* block) noexcept { std::free(block); }

ITEMIDLIST* allocateItemIDList(const void* items, size_t itemsLength) noexcept {
  auto* bytes = static_cast<uint8_t*>(allocateShellMemory(itemsLength + 2));
  if (!bytes) return nullptr;
  // With no items the pointer may be null, which memcpy must not get; the result is then the bare
  // terminator.
  if (itemsLength) std::memcpy(bytes, items, itemsLength);
  bytes[itemsLength] = 0;
  bytes[itemsLength + 1] = 0;
  return reinterpret_cast<ITEMIDLIST*>(bytes);
}

ITEMIDLIST* copyRawItemIDList(const ITEMIDLIST* list) noexcept {
  if (!list) return nullptr;
  return allocateItemIDList(list, getItemIDListDataLength(list));
}

ITEMIDLIST* concatItemIDLists(const ITEMIDLIST* first, const ITEMIDLIST* second) noexcept {
  size_t firstLength = getItemIDListDataLength(first);
  size_t secondLength = getItemIDListDataLength(second);
  auto* bytes = static_cast<uint8_t*>(allocateShellMemory(firstLength + secondLength + 2));
  if (!bytes) return nullptr;
  if (firstLength) std::memcpy(bytes, first, firstLength);
  // The second list's first item overwrites nothing, as the first terminator was not copied.
  // Lengths of 6 and 8 give a 16-byte block with the terminator at 14 and 15.
  if (secondLength) std::memcpy(bytes + firstLength, second, secondLength);
  bytes[firstLength + secondLength] = 0;
  bytes[firstLength + secondLength + 1] = 0;
  return reinterpret_cast<ITEMIDLIST*>(bytes);
}

ITEMIDLIST* makeOneItemList(const void* data, size_t dataLength) noexcept {
  if (dataLength > MaxItemDataSize) return nullptr;
  auto* bytes = static_cast<uint8_t*>(allocateShellMemory(dataLength + 4));
  if (!bytes) return nullptr;
  auto* item = reinterpret_cast<SHITEMID*>(bytes);
  // The size counts its own two bytes: 3 data bytes give a size of 5 in a 7-byte block, with the
  // terminator at 5 and 6.
  setItemSize(item, static_cast<uint16_t>(dataLength + 2));
  if (dataLength) std::memcpy(bytes + 2, data, dataLength);
  bytes[dataLength + 2] = 0;
  bytes[dataLength + 3] = 0;
  return reinterpret_cast<ITEMIDLIST*>(bytes);
}

} // namespace veko::win32
