#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "curlpp/http/IHTTPListener.h"
#include "curlpp/http/IHTTPRequest.h"
#include "curlpp/http/IHTTPResponse.h"
#include "veko/streams/IInStream.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/CMimeType.h"

namespace curlpp::http {

// Callables told of the progress of a transfer, walked under their mutex in
// insertion order. With callAll clear only the first is asked.
class CProgressEvent {
public:
  using Callback = std::function<bool(int64_t total, int64_t now, int64_t speed)>;
  CProgressEvent() : lock(veko::createMutex()) {}
  void add(Callback callback) {
    veko::CMutexLock guard(lock);
    callbacks.push_back(std::move(callback));
  }
  void clear() {
    veko::CMutexLock guard(lock);
    callbacks.clear();
  }
  bool isEmpty() {
    veko::CMutexLock guard(lock);
    return callbacks.empty();
  }

  veko::P<veko::IMutex> lock;
  uint8_t callAll = 1;
  std::vector<Callback> callbacks;
};

// The synchronous HTTP client: one request at a time on the calling thread.
class IHTTPClient : public virtual veko::IBase {
public:
  // GET (0 and any other code), POST (1), PUT (2), DELETE (3).
  enum Method : int32_t { Get = 0, Post = 1, Put = 2, Delete = 3 };

  virtual void setUserAgent(const veko::String& userAgent) = 0;
  virtual void setMethod(int32_t method) = 0;
  virtual void setProxy(veko::IURI* proxy) = 0;
  virtual void addPostData(const veko::String& name, const veko::String& value) = 0;
  virtual void addFormData(const veko::String& name, const veko::String& value) = 0;
  virtual void addHeader(const veko::String& name, const veko::String& value) = 0;
  virtual void addFormFile(veko::IInStream* content, const veko::String& partName, const veko::String& fileName,
                           const veko::CMimeType& contentType) = 0;
  virtual void setBodyStream(veko::IInStream* body) = 0;
  virtual void setURL(veko::IURI* target) = 0;
  virtual veko::P<veko::IURI> getEffectiveURL() = 0;
  virtual int32_t perform(IHTTPRequest* request, IHTTPResponse* response) = 0;
  virtual veko::P<IHTTPResponse> execute(IHTTPRequest* request) = 0;
  virtual void addListener(IHTTPListener* listener) = 0;
  virtual void addListenerOwned(IHTTPListener* listener) = 0;
  virtual bool removeListener(IHTTPListener* listener) = 0;
  virtual void setBasicAuth(const veko::String& user, const veko::String& password) = 0;
  // Limits that keep a transfer from waiting for ever: the time to connect,
  // and the slowest speed (bytes per second) allowed for `seconds` on end.
  virtual void setConnectTimeout(int32_t milliseconds) = 0;
  virtual void setLowSpeedLimit(int32_t bytesPerSecond, int32_t seconds) = 0;
  // The largest body `execute` keeps in memory; a longer one ends the
  // transfer with an error that names the limit.
  virtual void setMaxBodySize(int64_t bytes) = 0;

  CProgressEvent progressEvent;
};

} // namespace curlpp::http
