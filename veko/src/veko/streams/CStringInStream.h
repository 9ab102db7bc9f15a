#pragma once

#include "veko/base/CObject.h"
#include "veko/streams/IInStream.h"

namespace veko {

class CMemoryIOStream;

// An input stream over a private copy of a text's bytes, without
// terminator or byte-order mark: a narrow text as its bytes, a wide text
// as its UTF-16 units, low byte first. No markers, no seeking, no URI.
class CStringInStream : public CObject, public virtual IInStream {
public:
  explicit CStringInStream(const char* text);
  explicit CStringInStream(const char16_t* text);
  ~CStringInStream() override;

  static P<CStringInStream> create(const char16_t* text);

  int64_t getPosition() override;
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
  P<CMemoryIOStream> inner;
};

P<CStringInStream> createStringInStream(const char* text);

} // namespace veko
