#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "curlpp/CURLBase.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPHeader.h"
#include "curlpp/http/IHTTPClient.h"
#include "veko/containers/TFrailArray.h"

struct curl_slist;
struct curl_mime;

namespace curlpp::http {

// The HTTP client over one libcurl easy handle. Each perform starts from a
// reset handle, lets the request configure the client, runs the transfer
// and releases what belonged to it, also when it fails. Only "http" and
// "https" are allowed, for the request and for redirects (at most 10), and
// a connect time-out and a low-speed limit keep a transfer from hanging.
// Callbacks never let an exception through libcurl: they keep it, abort the
// transfer, and perform raises it afterwards.
class CHTTPClient : public CURLBase, public virtual IHTTPClient {
public:
  static constexpr int32_t DefaultConnectTimeoutMs = 30000;
  static constexpr int32_t DefaultLowSpeedBytes = 1;
  static constexpr int32_t DefaultLowSpeedSeconds = 60;
  static constexpr int32_t MaxRedirects = 10;

  CHTTPClient();
  ~CHTTPClient() override;

  void setUserAgent(const veko::String& userAgent) override;
  void setMethod(int32_t method) override;
  void setProxy(veko::IURI* proxy) override;
  void addPostData(const veko::String& name, const veko::String& value) override;
  void addFormData(const veko::String& name, const veko::String& value) override;
  void addHeader(const veko::String& name, const veko::String& value) override;
  void addFormFile(veko::IInStream* content, const veko::String& partName, const veko::String& fileName,
                   const veko::CMimeType& contentType) override;
  void setBodyStream(veko::IInStream* body) override;
  void setURL(veko::IURI* target) override;
  veko::P<veko::IURI> getEffectiveURL() override;
  int32_t perform(IHTTPRequest* request, IHTTPResponse* response) override;
  veko::P<IHTTPResponse> execute(IHTTPRequest* request) override;
  void addListener(IHTTPListener* listener) override;
  void addListenerOwned(IHTTPListener* listener) override;
  bool removeListener(IHTTPListener* listener) override;
  void setBasicAuth(const veko::String& user, const veko::String& password) override;
  void setConnectTimeout(int32_t milliseconds) override;
  void setLowSpeedLimit(int32_t bytesPerSecond, int32_t seconds) override;
  void setMaxBodySize(int64_t bytes) override;

  veko::P<veko::IURI> getProxy() const { return proxy; }

  // What libcurl reads a body or a file part from.
  struct SStreamSource {
    CHTTPClient* client;
    veko::P<veko::IInStream> stream;
  };

private:
  struct SFormFile {
    veko::P<veko::IInStream> content;
    veko::String partName;
    veko::String fileName;
    veko::CMimeType contentType;
  };

  static size_t headerCallback(char* data, size_t size, size_t count, void* user);
  static size_t writeCallback(char* data, size_t size, size_t count, void* user);
  static size_t readCallback(char* data, size_t size, size_t count, void* user);
  static int progressCallback(void* user, int64_t dltotal, int64_t dlnow, int64_t ultotal, int64_t ulnow);

  void setDefaults();
  void prepare();
  void releaseTransfer();
  void onHeaderLine(const char* data, size_t length);
  bool onProgress(int64_t dltotal, int64_t dlnow, int64_t ultotal, int64_t ulnow);
  bool report(int32_t kind, int64_t total, int64_t now, int64_t speed);
  int64_t readSpeed(int info);
  void keepError();

  veko::P<IHTTPRequest> currentRequest;
  veko::P<IHTTPResponse> currentResponse;
  veko::P<CHTTPHeader> currentHeader;
  veko::P<veko::IInStream> bodyStream;
  std::vector<std::unique_ptr<SStreamSource>> keptSources;
  veko::TFrailArray<IHTTPListener> listeners;
  curl_slist* headerList = nullptr;
  curl_mime* form = nullptr;
  std::vector<std::pair<veko::String, veko::String>> headers;
  std::vector<std::pair<veko::String, veko::String>> postData;
  std::vector<std::pair<veko::String, veko::String>> formData;
  std::vector<SFormFile> formFiles;
  veko::P<veko::IURI> proxy;
  int32_t method = Get;
  int32_t connectTimeoutMs = DefaultConnectTimeoutMs;
  int32_t lowSpeedBytes = DefaultLowSpeedBytes;
  int32_t lowSpeedSeconds = DefaultLowSpeedSeconds;
  int64_t maxBodyBytes = CHTTPResponse::DefaultMaxBodyBytes;
  std::exception_ptr callbackError;
};

// A new client for a strong pointer.
veko::P<IHTTPClient>& createHttpClient(veko::P<IHTTPClient>& out);

} // namespace curlpp::http
