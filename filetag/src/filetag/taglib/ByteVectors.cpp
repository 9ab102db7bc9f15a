/*
 * Copies a memory block's bytes into the vector type TagLib takes, with null becoming an empty
 * vector.
 */
#include "filetag/taglib/ByteVectors.h"

#include "veko/memory/IMemoryBlock.h"

namespace filetag {

TagLib::ByteVector toByteVector(const veko::IMemoryBlock* block) {
  if (!block) return TagLib::ByteVector();
  return TagLib::ByteVector(reinterpret_cast<const char*>(block->getData()), static_cast<unsigned int>(block->getSize()));
}

} // namespace filetag
