#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko {

// The blocks that hold a parsed node tree: its nodes, child lists and the
// UTF-8 bytes of names, texts and attributes. Nothing in it is freed alone,
// so a tree costs a few allocations instead of several per node. Each node
// placed in it and each node that reads bytes from it holds a reference;
// the blocks go with the last one, so a node kept after its document stays
// valid. Only the thread that builds the tree allocates from it.
struct SXmlName;

class CXmlArena : public CObject {
public:
  // The bytes of the text the tree comes from, to size its blocks.
  explicit CXmlArena(size_t textLength = 0);
  ~CXmlArena() override;
  CXmlArena(const CXmlArena&) = delete;
  CXmlArena& operator=(const CXmlArena&) = delete;

  void* allocate(size_t size, size_t alignment);
  template <class T>
  T* allocateArray(size_t count) {
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }
  // A zero-terminated copy of the bytes.
  const char* copyText(std::string_view text);
  // The one copy, with its String, of an element or attribute name that
  // many nodes share; null for long names and once the table is full, so
  // that odd input cannot make it grow without bound. The Strings are made
  // here, while the tree is built, never later.
  const SXmlName* internName(std::string_view name);
  // Ends the building: the table of names goes.
  void finishBuilding();

private:
  struct SBlock {
    SBlock* next;
    size_t size;
    bool mapped;
  };

  SBlock* newBlock(size_t size);

  SBlock* blocks = nullptr;
  char* cursor = nullptr;
  char* limit = nullptr;
  size_t nextBlockSize = 4096;
  bool mapBlocks = false;
  std::vector<SXmlName*> names;
  std::vector<SXmlName*> nameTable;
};

// Bytes of a name, text or attribute held in an arena.
struct SXmlRawText {
  const char* data = nullptr;
  int32_t length = 0;

  std::string_view view() const { return {data, static_cast<size_t>(length)}; }
};

struct SXmlName {
  SXmlRawText bytes;
  String text;
};

// An attribute as parsed, before any CXmlProperty is made for it.
struct SXmlRawAttribute {
  SXmlRawText name;
  SXmlRawText value;
  // Set when the name is shared.
  const String* sharedName = nullptr;
};

} // namespace veko
