#pragma once

#include <taglib/tbytevector.h>

namespace veko {
class IMemoryBlock;
}

namespace filetag {

// A copy of the block's bytes; empty for a null block.
TagLib::ByteVector toByteVector(const veko::IMemoryBlock* block);

} // namespace filetag
