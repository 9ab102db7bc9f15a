/*
 * Turns raw bytes or a picture file into memory blocks. Both copyToBlock and readUriToBlock get
 * their block from allocateBlock, so the choice of manager and the 32-bit size limit sit in one
 * place. Having no bytes gives a null block, not an empty one, so callers must test for null.
 */
#include "filetag/taglib/PictureBlocks.h"

#include <cstring>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/text/Localize.h"
#include "veko/uri/IURI.h"

namespace filetag {

using veko::P;

P<veko::IMemoryBlock> allocateBlock(int64_t size, veko::IMemoryManager* manager) {
  if (size < 1) return nullptr;
  if (size > INT32_MAX) throw veko::COutOfmemoryException();
  if (manager) return manager->getBlock(static_cast<int32_t>(size));
  return veko::CMemoryBlock::create(static_cast<int32_t>(size));
}

P<veko::IMemoryBlock> copyToBlock(const void* data, int64_t length, veko::IMemoryManager* manager) {
  if (length <= 0 || !data) return nullptr;
  P<veko::IMemoryBlock> block = allocateBlock(length, manager);
  std::memcpy(block->getData(), data, static_cast<size_t>(length));
  return block;
}

P<veko::IMemoryBlock> readUriToBlock(const veko::IURI& uri, veko::IMemoryManager* manager) {
  P<veko::IURI> target = uri.clone();
  P<veko::IInStream> stream = veko::openStream(*target, 1);
  int64_t size = stream->getSize();
  // The size is tested before the allocation, so a file that is too large costs no memory. The
  // limit of 67,108,864 bytes also keeps the cast to int32_t below in range.
  if (size > MaxPictureFileBytes) {
    stream->close();
    throw veko::CFileError(
        veko::localize("filetag.PictureTooLarge", "The picture file '%FILE%' is too large.")
            .replace("%FILE%", veko::getURIDisplayText(*target, true)),
        target.get());
  }
  P<veko::IMemoryBlock> block = allocateBlock(size, manager);
  // An empty file has a null block here: the read is skipped, but the stream is still closed.
  if (block) stream->readFully(block->getData(), static_cast<int32_t>(size));
  stream->close();
  return block;
}

} // namespace filetag
