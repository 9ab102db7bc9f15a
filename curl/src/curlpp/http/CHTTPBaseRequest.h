#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "curlpp/http/IHTTPRequest.h"
#include "veko/base/CObject.h"
#include "veko/streams/IInStream.h"
#include "veko/uri/CMimeType.h"

namespace curlpp::http {

// Request headers in case-sensitive name order, applied before the rest.
class CHTTPBaseRequest : public veko::CObject, public virtual IHTTPRequest {
public:
  void setHeader(const veko::String& name, const veko::String& value) override;
  void applyTo(IHTTPClient* client) override;

protected:
  std::map<veko::String, veko::String> headers;
};

class CHTTPGetRequest : public CHTTPBaseRequest {
public:
  explicit CHTTPGetRequest(veko::IURI& uri);
  veko::P<veko::IURI> getURI() override { return uri; }
  void applyTo(IHTTPClient* client) override;

private:
  veko::P<veko::IURI> uri;
};

// A form-encoded POST. Values are sent as given: callers pass pre-encoded
// values and escape outside text themselves (escapeText).
class CHTTPPostRequest : public CHTTPBaseRequest {
public:
  explicit CHTTPPostRequest(veko::IURI& uri);
  veko::P<veko::IURI> getURI() override { return uri; }
  void applyTo(IHTTPClient* client) override;
  void addParameter(const veko::String& name, const veko::String& value);

private:
  veko::P<veko::IURI> uri;
  std::vector<std::pair<veko::String, veko::String>> parameters;
};

// A multipart form POST with fields and file parts.
class CHTTPFormPostRequest : public CHTTPBaseRequest {
public:
  explicit CHTTPFormPostRequest(veko::IURI& uri);
  veko::P<veko::IURI> getURI() override { return uri; }
  void applyTo(IHTTPClient* client) override;
  void addField(const veko::String& name, const veko::String& value);
  void addFile(veko::IInStream* stream, const veko::String& partName, const veko::String& fileName,
               const veko::CMimeType& type);
  // Opens the file; its file name is the URI's, or `name` escaped when given,
  // its type "application/" and the extension.
  void addFile(veko::IURI& file, const veko::String& name);

private:
  struct SFile {
    veko::P<veko::IInStream> stream;
    veko::String fileName;
    veko::String partName;
    veko::CMimeType type;
  };
  veko::P<veko::IURI> uri;
  int32_t method = 1;
  std::vector<SFile> files;
  std::vector<std::pair<veko::String, veko::String>> fields;
};

// A body from a stream, with its content type, sent as POST.
class CHTTPRawPostRequest : public CHTTPBaseRequest {
public:
  CHTTPRawPostRequest(const veko::String& uri, veko::IInStream* body, const veko::String& contentType);
  veko::P<veko::IURI> getURI() override { return uri; }
  void applyTo(IHTTPClient* client) override;

protected:
  virtual int32_t getMethod() const { return 1; }

private:
  veko::P<veko::IURI> uri;
  veko::P<veko::IInStream> body;
  veko::String contentType;
};

// The same sent as PUT.
class CHTTPRawPutRequest : public CHTTPRawPostRequest {
public:
  using CHTTPRawPostRequest::CHTTPRawPostRequest;

protected:
  int32_t getMethod() const override { return 2; }
};

} // namespace curlpp::http
