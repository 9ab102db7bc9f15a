#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/text/String.h"

// Present where a sanitizer runs the allocations (every fuzz and CI build).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace veko::fuzz {

inline std::atomic<size_t> largestAllocationSeen{0};

inline void noteAllocation(const volatile void*, size_t size) {
  size_t seen = largestAllocationSeen.load(std::memory_order_relaxed);
  while (size > seen && !largestAllocationSeen.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

inline void noteFree(const volatile void*) {}

// Starts watching the size of single allocations from here on; false
// where no sanitizer reports them.
inline bool watchAllocations() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
  largestAllocationSeen.store(0, std::memory_order_relaxed);
  return installed;
}

// The largest single allocation since watchAllocations (0 unwatched).
inline size_t largestAllocation() { return largestAllocationSeen.load(std::memory_order_relaxed); }

// A broken contract is a crash, so the engine keeps the input.
inline void require(bool condition, const char* contract) {
  if (condition) return;
  std::fprintf(stderr, "contract broken: %s\n", contract);
  std::abort();
}

inline std::string bytesOf(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

inline P<CMemoryIOStream> memoryStreamOf(const std::string& bytes) {
  auto block = makeP<CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.data());
  return CMemoryIOStream::create(block.get());
}

// A memory stream that, like a pipe, does not tell its size: readers then
// cannot check a length against what is left.
class CUnsizedStream : public CMemoryIOStream {
public:
  using CMemoryIOStream::CMemoryIOStream;
  int64_t getSize() override { return -1; }
};

inline P<CMemoryIOStream> unsizedStreamOf(const std::string& bytes) {
  auto block = makeP<CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.data());
  return P<CMemoryIOStream>(new CUnsizedStream(block.get()), adoptRef);
}

// A block read from size bytes of input holds about them, whatever size
// the input claims for it.
inline bool boundedByInput(const IMemoryBlock& block, size_t size) {
  return static_cast<size_t>(block.getCapacity()) <= 2 * size + 65536;
}

inline std::string contentOf(CMemoryIOStream& stream) {
  P<IMemoryBlock> block = stream.getMemoryBlock();
  return std::string(reinterpret_cast<const char*>(block->getData()), static_cast<size_t>(stream.getSize()));
}

// A folder of this process for the files a target writes, removed at its exit.
inline const std::filesystem::path& folder() {
  static const auto* made = [] {
    auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("veko-fuzz-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*p);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder(), ignored);
    });
    return p;
  }();
  return *made;
}

// Inputs beyond this add nothing but time.
constexpr size_t MaxInput = 1 << 16;

} // namespace veko::fuzz
