#pragma once

#include <cstdint>

#include "veko/base/P.h"

namespace veko {
class IMemoryBlock;
class IMemoryManager;
class IURI;
}

namespace filetag {

// The largest picture file read into memory: tags hold cover art, not
// photo archives, and blocks are 32-bit.
inline constexpr int64_t MaxPictureFileBytes = int64_t{64} << 20;

// A block of size bytes (content not set) from the manager, else a plain
// one; null for a size below 1.
veko::P<veko::IMemoryBlock> allocateBlock(int64_t size, veko::IMemoryManager* manager);
// A new block holding a copy of the bytes; null without bytes.
veko::P<veko::IMemoryBlock> copyToBlock(const void* data, int64_t length, veko::IMemoryManager* manager);
// The whole file; null for an empty one. Throws the stream's errors, and a
// CError for a file larger than MaxPictureFileBytes.
veko::P<veko::IMemoryBlock> readUriToBlock(const veko::IURI& uri, veko::IMemoryManager* manager);

} // namespace filetag
