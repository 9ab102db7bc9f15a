#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/text/String.h"

namespace veko::fuzz {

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

// Inputs beyond this add nothing but time.
constexpr size_t MaxInput = 1 << 16;

} // namespace veko::fuzz
