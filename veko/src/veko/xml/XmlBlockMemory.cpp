#include "veko/xml/XmlBlockMemory.h"

#include <sys/mman.h>

#include <new>

namespace veko {

// Not reserved: a block is sized for the largest tree its text could give,
// and pages never written to cost nothing.
void* mapXmlBlock(size_t bytes) {
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void unmapXmlBlock(void* block, size_t bytes) noexcept { ::munmap(block, bytes); }

} // namespace veko
