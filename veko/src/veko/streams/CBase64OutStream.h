#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/streams/IOutStream.h"

namespace veko {

class CMemoryIOStream;
class IMemoryManager;

// Collects the bytes written to it; each flush writes the Base64 text of
// everything collected since construction (standard alphabet, no padding)
// and a terminating zero byte to the target. Destruction flushes once
// more. The stream-base queries are those of the target.
class CBase64OutStream : public CObject, public virtual IOutStream {
public:
  explicit CBase64OutStream(IOutStream* target, IMemoryManager* memoryManager = nullptr);
  ~CBase64OutStream() override;

  static P<CBase64OutStream> create(IOutStream* target, IMemoryManager* memoryManager = nullptr);

  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;

  void write(const void* buffer, int32_t count) override;
  int32_t writeSome(const void* buffer, int32_t count) override;
  void flush() override;

private:
  P<IOutStream> target;
  P<IMemoryManager> memoryManager;
  P<CMemoryIOStream> collected;
};

} // namespace veko
