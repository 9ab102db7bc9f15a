#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/streams/IOutStream.h"

namespace veko {

class CMemoryIOStream;

// Collects what is written in memory and hands it out as text. close only
// marks the stream: later writes are still collected.
class CStringOutStream : public CObject, public virtual IOutStream {
public:
  // The buffer starts with initialSize bytes (65535 for 0) and grows.
  explicit CStringOutStream(int32_t initialSize = 0);
  ~CStringOutStream() override;

  static P<CStringOutStream> create(int32_t initialSize = 0);

  // The bytes written, decoded as UTF-8.
  String toString() override;
  // The bytes written as code-page text, byte for byte.
  String toCodePageString();

  int64_t getPosition() override;
  int64_t getSize() override;
  bool isClosed() override;
  void close() override;
  P<IURI> getURI() override;

  void write(const void* buffer, int32_t count) override;
  int32_t writeSome(const void* buffer, int32_t count) override;
  void flush() override;

private:
  P<CMemoryIOStream> buffer;
  bool closed = false;
  int32_t count = 0;
};

} // namespace veko
