#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/CValueList.h"
#include "veko/streams/IInStream.h"
#include "veko/text/String.h"

namespace veko::net {

// Reads one HTTP/1.1 response from an in-stream: the status line, the
// header block (at most 64 KiB) and a body that is plain, sized by
// "Content-Length" or chunked. Works blocking or a little at a time over a
// non-blocking stream. A body that ends before its announced length or
// before its last chunk is an error, never a short success.
class CHTTPResponse : public CObject {
public:
  static constexpr int32_t MaxHeaderSize = 65536;

  explicit CHTTPResponse(IInStream* inStream);

  bool readHeader(bool blocking);
  int32_t readBody(void* buffer, int32_t size, bool blocking);
  bool isComplete();
  bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
  int32_t getStatusCode() const { return statusCode; }
  String getReasonPhrase() const { return reasonPhrase; }
  String getVersion() const { return version; }
  // The value stored for a header name (any case); empty when missing.
  String getHeader(const String& name) const { return headers.getString(name); }
  bool isChunked() const { return chunked; }

private:
  int32_t fetch(uint8_t* target, int32_t count, bool blocking);
  void parseHeaderBlock(int32_t length);
  void parseStatusLine(const String& line);
  void parseHeaderLines(const String& text);
  // Reads the next chunk-size line; false when more bytes are needed first.
  bool readChunkSize(bool blocking);
  [[noreturn]] void failFormat() const;
  [[noreturn]] void failCutShort() const;

  P<IInStream> inStream;
  int32_t parseState = 0;
  std::vector<uint8_t> buffer;
  int32_t capacity = 1024;
  int32_t fill = 0;
  int32_t pending = 0;
  bool complete = false;
  bool chunked = false;
  int32_t chunkRemaining = 0;
  bool sized = false;
  int64_t lengthRemaining = 0;
  String version;
  int32_t statusCode = 0;
  String reasonPhrase;
  CValueList headers;
  bool firstChunk = true;
};

} // namespace veko::net
