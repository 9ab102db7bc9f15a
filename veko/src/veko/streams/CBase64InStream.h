#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/streams/IInStream.h"

namespace veko {

class CMemoryIOStream;
class IMemoryManager;

// Delivers the bytes of the Base64 text of its source (standard alphabet,
// no padding expected, no line breaks). The first read or skip takes the
// whole source and decodes it into memory; later ones are served from
// there. At the end, readFully returns the short count and throws nothing.
class CBase64InStream : public CObject, public virtual IInStream {
public:
  // Without a manager the stream makes a pool of its own.
  explicit CBase64InStream(IInStream* source, IMemoryManager* memoryManager = nullptr);
  ~CBase64InStream() override;

  static P<CBase64InStream> create(IInStream* source, IMemoryManager* memoryManager = nullptr);

  int64_t getPosition() override;
  // Unknown: -1.
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;

  int32_t readFully(void* buffer, int32_t count) override;
  int32_t read(void* buffer, int32_t count) override;
  int32_t readSome(void* buffer, int32_t count) override;
  int32_t skipFully(int32_t count) override;
  int32_t skip(int32_t count) override;
  int32_t skipSome(int32_t count) override;
  bool isEOF() override;

private:
  int32_t transfer(uint8_t* buffer, int32_t count);
  void fill(int32_t count);

  P<IInStream> source;
  P<IMemoryManager> memoryManager;
  P<CMemoryIOStream> decoded;
  int64_t position = 0;
};

} // namespace veko
