#pragma once

#include "curlpp/http/IHTTPResponse.h"
#include "veko/base/CObject.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/IIOStream.h"
#include "veko/values/CVariant.h"
#include "veko/xml/CXmlDocument.h"

namespace curlpp::http {

class CHTTPBaseResponse : public veko::CObject, public virtual IHTTPResponse {
public:
  void setHeader(IHTTPHeader* header) override;
  veko::P<IHTTPHeader> getHeader() override;

protected:
  veko::P<IHTTPHeader> header;
};

// The body into a stream (a memory stream when none is given). A body in
// the response's own memory stream is bounded: a write past the limit
// raises CHTTPException naming it, which ends the transfer. A stream of the
// caller takes any length.
class CHTTPResponse : public CHTTPBaseResponse {
public:
  static constexpr int64_t DefaultMaxBodyBytes = int64_t{64} << 20;

  explicit CHTTPResponse(veko::IIOStream* body = nullptr);
  int32_t write(const void* data, int32_t length) override;
  // The whole body as text (read as UTF-8); "" for a body that cannot seek.
  veko::String getBodyText() override;
  void finish() override;
  veko::P<veko::IIOStream> getBody() { return body; }
  void setMaxBodySize(int64_t bytes) { maxBodyBytes = bytes; }

protected:
  veko::P<veko::IIOStream> body;

private:
  // Grows the own block for `end` bytes, never past the limit.
  void makeRoom(int64_t end);

  veko::P<veko::CMemoryIOStream> memoryBody;
  int64_t maxBodyBytes = DefaultMaxBodyBytes;
};

// "The response body is longer than the limit of N bytes." of a limit.
veko::String bodyLimitText(int64_t limit);

// Parses the body as JSON when the transfer ends.
class CJsonResponse : public CHTTPResponse {
public:
  CJsonResponse();
  void finish() override;
  veko::P<veko::CVariantMap> getObject() { return object; }
  veko::P<veko::CVariantArray> getArray() { return array; }

private:
  veko::P<veko::CVariantMap> object;
  veko::P<veko::CVariantArray> array;
};

// Loads the body as an XML document when the transfer ends.
class CXmlResponse : public CHTTPResponse {
public:
  CXmlResponse();
  void finish() override;
  veko::P<veko::CXmlDocument> getDocument() { return document; }

private:
  veko::P<veko::CXmlDocument> document;
};

} // namespace curlpp::http
