#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/streams/IOutStream.h"
#include "veko/text/String.h"
#include "veko/uri/CURI.h"

namespace veko::net {

// Writes one HTTP/1.1 request (request line, header block, body) to an
// out-stream, blocking or a little at a time. The caller sets every header,
// "Host" and "Content-Length" included. Header names go out in lower case;
// line breaks inside a value are sent folded (CR LF and a space), so a value
// cannot start a header line of its own.
class CHTTPRequest : public CObject {
public:
  explicit CHTTPRequest(const String& method, IURI* uri = nullptr, IOutStream* outStream = nullptr);

  void setMethod(const String& method);
  void setURI(IURI* uri);
  void setOutStream(IOutStream* stream);
  // Headers go out in the order first set; setting one again replaces its
  // value in place, an empty value removes it.
  void setHeader(const String& name, const String& value);

  void prepareHead();
  // True once the whole head is written.
  bool sendHead(bool blocking);
  // The count of body bytes written; 0 until the head is out.
  int32_t writeBody(const void* buffer, int32_t size, bool blocking);
  // True once the head is out; does not flush.
  bool finish(bool blocking);

  // The prepared head, for inspection.
  const std::string& getHead() const { return head; }

private:
  // A header as stored: the name in lower case, the value as given.
  struct Header {
    String name;
    String value;
  };

  void resetSendState();

  String method;
  CURI uri;
  P<IOutStream> outStream;
  String version;
  std::vector<Header> headers;
  std::string head;
  int32_t sendState = 0;
  int32_t headSent = 0;
  int64_t bodySent = 0;
};

} // namespace veko::net
