#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "curlpp/http/CHTTPBaseResponse.h"
#include "veko/base/CObject.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

typedef void CURL;

namespace curl {

// One GET transfer over its own easy handle: the response code and the
// received header fields are recorded, the body goes to onData. Only
// "http" and "https" are allowed (redirects included, at most 10); a
// connect time-out and a low-speed limit end a transfer that hangs, and a
// stop test (progress callback) ends one that the owner gives up.
class CHttpBase : public veko::CObject {
public:
  static constexpr int32_t DefaultConnectTimeoutMs = 30000;
  static constexpr int32_t DefaultLowSpeedBytes = 1;
  static constexpr int32_t DefaultLowSpeedSeconds = 60;

  CHttpBase();
  ~CHttpBase() override;
  CHttpBase(const CHttpBase&) = delete;
  CHttpBase& operator=(const CHttpBase&) = delete;

  void setURL(veko::IURI& uri);
  virtual void perform();
  virtual bool onData(const uint8_t* data, int32_t length) = 0;
  long getResponseCode() const { return responseCode; }
  // The first received field of that name (ignoring case); "" when none.
  veko::String getResponseHeader(const veko::String& name) const;
  void setConnectTimeout(int32_t ms);
  void setLowSpeedLimit(int32_t bytesPerSecond, int32_t seconds);

protected:
  // Asked about once a second during the transfer; true aborts it.
  virtual bool shouldStop() { return false; }
  CURL* handle = nullptr;

private:
  struct SField {
    veko::String name;
    veko::String value;
    bool escape = false;
  };
  static size_t writeCallback(char* data, size_t size, size_t count, void* user);
  static size_t headerCallback(char* data, size_t size, size_t count, void* user);
  static int progressCallback(void* user, int64_t, int64_t, int64_t, int64_t);

  char* errorBuffer = nullptr;
  std::vector<SField> requestHeaders;
  std::vector<SField> responseHeaders;
  long responseCode = 0;
  std::exception_ptr callbackError;
};

// Collects the body as text (UTF-8), up to a limit: a longer body ends the
// transfer with an error that names it.
class CHttpGet : public CHttpBase {
public:
  explicit CHttpGet(veko::IURI& uri);
  bool onData(const uint8_t* data, int32_t length) override;
  veko::String getResponse() const { return text; }
  void setMaxBodySize(int64_t bytes) { maxBodyBytes = bytes; }

private:
  veko::String text;
  int64_t received = 0;
  int64_t maxBodyBytes = curlpp::http::CHTTPResponse::DefaultMaxBodyBytes;
};

} // namespace curl
