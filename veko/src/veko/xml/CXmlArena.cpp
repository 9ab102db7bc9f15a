/*
 * Provides the memory for an XML tree: small requests are cut one after another from large blocks,
 * and everything is released together when the arena is destroyed. The text length given at
 * construction chooses between heap and mapped blocks. Element names can be shared through
 * internName, whose hash table serves only while the tree is built; finishBuilding drops it but
 * keeps the names.
 */
#include "veko/xml/CXmlArena.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "veko/xml/XmlBlockMemory.h"

namespace veko {

namespace {

// Blocks double up to this size; bigger requests get a block of their own.
constexpr size_t MaxBlockSize = 64 * 1024;
// Texts from this size on get blocks apart from the heap, the first one
// sized for the whole tree (about six bytes of tree per byte of text).
constexpr size_t MappedTextLength = 256 * 1024;
constexpr size_t TreeBytesPerTextByte = 6;
constexpr size_t MaxFirstMappedBlockSize = size_t(64) << 20;
constexpr size_t MaxMappedBlockSize = size_t(256) << 20;
// Must be a power of two, as slots are found by masking. With at most 256 names the table is at
// most half full, so a probe always meets an empty slot.
constexpr size_t NameTableSize = 512;
constexpr size_t MaxSharedNames = 256;
constexpr size_t MaxSharedNameLength = 64;

// The 64-bit FNV-1a hash. The cast keeps bytes above 127 from being sign-extended.
size_t hashOf(std::string_view text) {
  size_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// The alignment must be a power of two: 13 aligned to 8 gives 20 & ~7 = 16.
size_t alignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

} // namespace

CXmlArena::CXmlArena(size_t textLength) {
  if (textLength >= MappedTextLength) {
    mapBlocks = true;
    // Dividing the limit avoids overflow in the product. A text of 1 MiB gets a first block of 6
    // MiB.
    nextBlockSize = textLength < MaxFirstMappedBlockSize / TreeBytesPerTextByte ? textLength * TreeBytesPerTextByte
                                                                                 : MaxFirstMappedBlockSize;
  }
}

CXmlArena::~CXmlArena() {
  // The entries lie inside the blocks, so their destructors must run before the blocks go.
  for (SXmlName* name : names) name->~SXmlName();
  while (blocks) {
    SBlock* next = blocks->next;
    if (blocks->mapped) unmapXmlBlock(blocks, blocks->size);
    else std::free(blocks);
    blocks = next;
  }
}

CXmlArena::SBlock* CXmlArena::newBlock(size_t size) {
  void* memory = mapBlocks ? mapXmlBlock(size) : std::malloc(size);
  if (!memory) throw std::bad_alloc();
  auto* block = static_cast<SBlock*>(memory);
  block->next = blocks;
  block->size = size;
  block->mapped = mapBlocks;
  blocks = block;
  return block;
}

void* CXmlArena::allocate(size_t size, size_t alignment) {
  auto at = reinterpret_cast<uintptr_t>(cursor);
  uintptr_t aligned = alignUp(at, alignment);
  if (cursor && aligned + size <= reinterpret_cast<uintptr_t>(limit)) {
    cursor = reinterpret_cast<char*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
  }
  size_t header = alignUp(sizeof(SBlock), alignof(std::max_align_t));
  // The extra `alignment` bytes leave room for moving the start up to an aligned address.
  size_t needed = header + size + alignment;
  // For heap blocks the limit is 32 KiB, header included.
  if (needed > (mapBlocks ? nextBlockSize : MaxBlockSize) / 2) {
    // A block of its own, behind the current one, whose free room stays.
    SBlock* own = newBlock(needed);
    return reinterpret_cast<void*>(alignUp(reinterpret_cast<uintptr_t>(own) + header, alignment));
  }
  size_t blockSize = nextBlockSize;
  if (mapBlocks) {
    if (nextBlockSize < MaxMappedBlockSize) nextBlockSize *= 2;
  } else if (nextBlockSize < MaxBlockSize) {
    nextBlockSize *= 2;
  }
  if (needed > blockSize) blockSize = needed;
  SBlock* block = newBlock(blockSize);
  limit = reinterpret_cast<char*>(block) + blockSize;
  aligned = alignUp(reinterpret_cast<uintptr_t>(block) + header, alignment);
  cursor = reinterpret_cast<char*>(aligned + size);
  return reinterpret_cast<void*>(aligned);
}

const char* CXmlArena::copyText(std::string_view text) {
  auto* copy = static_cast<char*>(allocate(text.size() + 1, 1));
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = 0;
  return copy;
}

} // namespace veko

namespace veko {

// Returns the shared entry for a name, or null when it is longer than 64 bytes or 256 names exist
// already; callers must handle null.
const SXmlName* CXmlArena::internName(std::string_view name) {
  if (name.size() > MaxSharedNameLength) return nullptr;
  if (nameTable.empty()) {
    if (names.size() >= MaxSharedNames) return nullptr;
    nameTable.assign(NameTableSize, nullptr);
  }
  size_t slot = hashOf(name) & (NameTableSize - 1);
  while (SXmlName* found = nameTable[slot]) {
    if (found->bytes.view() == name) return found;
    slot = (slot + 1) & (NameTableSize - 1);
  }
  if (names.size() >= MaxSharedNames) return nullptr;
  // Reserved first so that push_back cannot throw and leave a constructed entry unrecorded. The
  // table slot is set last, so a lookup cannot find a half-filled entry.
  names.reserve(MaxSharedNames);
  auto* entry = new (allocate(sizeof(SXmlName), alignof(SXmlName))) SXmlName();
  names.push_back(entry);
  entry->bytes = {copyText(name), static_cast<int32_t>(name.size())};
  entry->text = String::fromUTF8(entry->bytes.data, entry->bytes.length);
  nameTable[slot] = entry;
  return entry;
}

// Swapping with an empty vector gives the memory back, which clear() need not do. `names` stays,
// as the destructor needs it.
void CXmlArena::finishBuilding() { std::vector<SXmlName*>().swap(nameTable); }

} // namespace veko
