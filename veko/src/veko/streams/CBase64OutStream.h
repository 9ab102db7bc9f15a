#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/streams/IOutStream.h"

namespace veko {

class CMemoryIOStream;
class IMemoryManager;

// Collects the bytes written to it; a flush writes the Base64 text
// (standard alphabet, no padding) of the bytes collected since the last
// text, and a terminating zero byte, to the target. Every byte is encoded
// once: a flush with nothing new writes no second text, and destruction or
// close writes a text only for what no flush has written yet (a stream
// that never wrote one writes the empty text, a lone zero byte). The
// stream-base queries are those of the target.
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
  bool hasUnwritten() const;
  void writeText();

  P<IOutStream> target;
  P<IMemoryManager> memoryManager;
  P<CMemoryIOStream> collected;
  // Bytes have come since the last text.
  bool pending = false;
  bool textWritten = false;
};

} // namespace veko
