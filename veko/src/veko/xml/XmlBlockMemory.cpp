#include "veko/xml/XmlBlockMemory.h"

#include <sys/mman.h>

#include <mutex>
#include <new>

namespace veko {

namespace {

// The last freed block is kept for the next tree of its size: a program
// loads the same large documents again and again, and fresh pages cost a
// fault each on their first write, more than building the tree in them.
// One block, and none above this size; only its written pages are held.
constexpr size_t MaxSpareBytes = size_t(16) << 20;

struct SSpare {
  std::mutex lock;
  void* block = nullptr;
  size_t bytes = 0;
};

SSpare& spare() {
  // Never destroyed: trees may be freed during exit.
  static SSpare* s = new SSpare();
  return *s;
}

} // namespace

// Not reserved: a block is sized for the largest tree its text could give,
// and pages never written to cost nothing.
void* mapXmlBlock(size_t bytes) {
  {
    SSpare& s = spare();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.block && s.bytes == bytes) {
      void* block = s.block;
      s.block = nullptr;
      return block;
    }
  }
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
}

void unmapXmlBlock(void* block, size_t bytes) noexcept {
  if (bytes <= MaxSpareBytes) {
    void* replaced = nullptr;
    size_t replacedBytes = 0;
    {
      SSpare& s = spare();
      std::lock_guard<std::mutex> guard(s.lock);
      replaced = s.block;
      replacedBytes = s.bytes;
      s.block = block;
      s.bytes = bytes;
    }
    if (replaced) ::munmap(replaced, replacedBytes);
    return;
  }
  ::munmap(block, bytes);
}

} // namespace veko
