#pragma once

#include <cstddef>

namespace veko {

// Blocks for large parsed trees, taken from the system apart from the heap:
// when freed they go back whole, so freeing them never makes the heap merge
// the many small blocks that the parser (and every other user) freed before.
// Pages are only used once written to. The last freed block of moderate
// size is kept for the next tree of its size.
void* mapXmlBlock(size_t bytes);
void unmapXmlBlock(void* block, size_t bytes) noexcept;

} // namespace veko
