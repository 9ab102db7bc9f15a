/*
 * Runs HTTP transfers on one libcurl easy handle. perform sets the defaults on a reset handle, has
 * the request configure the client through applyTo, turns the collected headers, form parts and
 * body into libcurl options in prepare, and starts the transfer. While it runs, libcurl calls the
 * static callbacks, which find the client or stream through their user pointer and feed the header
 * parser, the response and the listeners. An exception in a callback waits in callbackError until
 * libcurl has returned. releaseTransfer then frees the lists and sources that libcurl was pointing
 * at.
 */
#include "curlpp/http/CHTTPClient.h"

#include <cmath>
#include <curl/curl.h>

#include "curlpp/CURLException.h"
#include "curlpp/CurlText.h"
#include "curlpp/TlsTrust.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPException.h"
#include "curlpp/http/CHTTPInStream.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/CURI.h"
#include "veko/values/Base64.h"

namespace curlpp::http {

using veko::P;
using veko::String;

namespace {

// Used for the first request and for redirects, so a redirect to another scheme, such as ftp,
// fails the transfer.
constexpr const char* AllowedProtocols = "http,https";

String lit(const char* text) { return String::fromLiteral(text); }

// Form errors carry their own exception type, so a catcher can tell them from other libcurl
// errors.
[[noreturn]] void throwFormError(CURLcode code) {
  throw CURLException(curlErrorText(code), lit(CurlFormExceptionType), code);
}

void checkForm(CURLcode code) {
  if (code != CURLE_OK) throwFormError(code);
}

// A double that does not fit a signed 64-bit integer gives -1.
int64_t toInt64OrMinusOne(double value) {
  // The negated test also catches NaN, for which each comparison is false. The bound is 2 to the
  // power 63, the first double too large for the cast.
  if (!(std::fabs(value) < 9223372036854775808.0)) return -1;
  return static_cast<int64_t>(value);
}

} // namespace

P<IHTTPClient>& createHttpClient(P<IHTTPClient>& out) {
  out = P<IHTTPClient>(new CHTTPClient(), veko::adoptRef);
  return out;
}

CHTTPClient::CHTTPClient() = default;

// Runs before the base class is destroyed, while the handle member can still be used to clear its
// options.
CHTTPClient::~CHTTPClient() { releaseTransfer(); }

// The option sits on the handle, which perform resets. The header entry waits in the list, so an
// agent set before perform still goes out.
void CHTTPClient::setUserAgent(const String& ua) {
  check(curl_easy_setopt(handle, CURLOPT_USERAGENT, codePageBytes(ua).c_str()));
  addHeader(lit("User-Agent"), ua);
}

void CHTTPClient::setMethod(int32_t code) {
  // Unknown codes fall back to Get. The result is kept because prepare chooses the size option by
  // it.
  method = (code == Post || code == Put || code == Delete) ? code : Get;
  switch (method) {
    case Post: check(curl_easy_setopt(handle, CURLOPT_POST, 1L)); break;
    // CURLOPT_UPLOAD is what CURLOPT_PUT became.
    case Put: check(curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L)); break;
    // Replaces just the method word of the request line; libcurl otherwise treats the request as
    // before.
    case Delete: check(curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "DELETE")); break;
    default: check(curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L)); break;
  }
}

// Null or an empty URI removes the proxy. The value is kept across transfers and reaches the
// handle in setDefaults, so a change counts from the next perform.
void CHTTPClient::setProxy(veko::IURI* uri) {
  if (!uri || uri->isEmpty()) {
    proxy = nullptr;
    return;
  }
  String scheme = uri->getScheme();
  for (const char* known : {"http", "https", "socks4", "socks4a", "socks5", "socks5h"}) {
    if (scheme.equalsIgnoreCase(lit(known))) {
      proxy = uri->clone();
      return;
    }
  }
  // A scheme that libcurl does not know as a proxy type, or none, is replaced by "http"; host,
  // port, user info and the other parts stay.
  proxy = veko::CURI::create(lit("http"), uri->getPath(), uri->getHost(), uri->getPortText(), uri->getUserInfo(),
                             uri->getQuery(), uri->getFragment());
}

// These lists just collect; prepare hands them to libcurl, and releaseTransfer empties them after
// each transfer.
void CHTTPClient::addPostData(const String& name, const String& value) { postData.emplace_back(name, value); }
void CHTTPClient::addFormData(const String& name, const String& value) { formData.emplace_back(name, value); }
void CHTTPClient::addHeader(const String& name, const String& value) { headers.emplace_back(name, value); }

void CHTTPClient::addFormFile(veko::IInStream* content, const String& partName, const String& fileName,
                              const veko::CMimeType& contentType) {
  formFiles.push_back(SFormFile{P<veko::IInStream>(content), partName, fileName, contentType});
}

// The size reaches libcurl when the transfer is prepared: as the upload
// size for PUT, the post size for POST; an unknown size makes libcurl send
// the body chunked, never "Content-Length: -1".
void CHTTPClient::setBodyStream(veko::IInStream* body) { bodyStream = body; }

// Goes straight to the handle, so it belongs in a request's applyTo, after perform has reset the
// handle. libcurl copies the string, so the temporary may go.
void CHTTPClient::setURL(veko::IURI* target) { check(curl_easy_setopt(handle, CURLOPT_URL, uriBytes(*target).c_str())); }

P<veko::IURI> CHTTPClient::getEffectiveURL() {
  char* url = nullptr;
  // The string belongs to the handle and must not be freed here.
  check(curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url));
  return veko::CURI::create(fromCodePage(url));
}

// User "a" and password "b" make the bytes "a:b", which are sent as "Basic YTpi". The header is an
// entry in the list like others, so it lasts for one transfer.
void CHTTPClient::setBasicAuth(const String& user, const String& password) {
  veko::CStringFormat pair(lit("%s:%s"));
  pair << user << password;
  std::string bytes = utf8Bytes(pair.getResult());
  veko::CStringFormat value(lit("Basic %s"));
  value << veko::encodeBase64(bytes.data(), static_cast<int32_t>(bytes.size()));
  addHeader(lit("Authorization"), value.getResult());
}

void CHTTPClient::setConnectTimeout(int32_t ms) { connectTimeoutMs = ms; }

void CHTTPClient::setLowSpeedLimit(int32_t bytesPerSecond, int32_t seconds) {
  lowSpeedBytes = bytesPerSecond;
  lowSpeedSeconds = seconds;
}

// Used by execute, which creates the response itself; a response passed to perform keeps its own
// limit.
void CHTTPClient::setMaxBodySize(int64_t bytes) { maxBodyBytes = bytes; }

void CHTTPClient::addListener(IHTTPListener* listener) { listeners.add(listener); }
void CHTTPClient::addListenerOwned(IHTTPListener* listener) { listeners.addOwned(listener); }
bool CHTTPClient::removeListener(IHTTPListener* listener) { return listeners.remove(listener); }

// If perform throws, no response is returned.
P<IHTTPResponse> CHTTPClient::execute(IHTTPRequest* request) {
  P<CHTTPResponse> response(new CHTTPResponse(), veko::adoptRef);
  response->setMaxBodySize(maxBodyBytes);
  currentResponse = response;
  perform(request, response.get());
  return response;
}

// Puts on the reset handle everything a transfer relies on. It must run before applyTo, because
// the request overrides the method and adds to the lists.
void CHTTPClient::setDefaults() {
  // Nothing leaks by overwriting these pointers: releaseTransfer freed both at the end of the
  // previous transfer.
  headerList = nullptr;
  form = nullptr;
  method = Get;
  currentHeader = P<CHTTPHeader>(new CHTTPHeader(), veko::adoptRef);
  registerErrorBuffer();
  check(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, AllowedProtocols));
  check(curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols));
  if (proxy) check(curl_easy_setopt(handle, CURLOPT_PROXY, uriBytes(*proxy).c_str()));
  // The callbacks cast the void pointer back to CHTTPClient, so exactly that pointer type must go
  // in, not one to a base class.
  check(curl_easy_setopt(handle, CURLOPT_HEADERDATA, this));
  check(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CHTTPClient::headerCallback));
  check(curl_easy_setopt(handle, CURLOPT_WRITEDATA, this));
  check(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CHTTPClient::writeCallback));
  // With null the read callback reports the end at once; prepare puts a real source here when
  // there is a body.
  check(curl_easy_setopt(handle, CURLOPT_READDATA, nullptr));
  check(curl_easy_setopt(handle, CURLOPT_READFUNCTION, &CHTTPClient::readCallback));
  check(static_cast<CURLcode>(applyTlsTrust(handle)));
  check(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L));
  check(curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(MaxRedirects)));
  // libcurl calls the progress callback just when NOPROGRESS is off.
  check(curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L));
  check(curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CHTTPClient::progressCallback));
  check(curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this));
  // libcurl also decodes these encodings, so the response, and its size limit, see the unpacked
  // bytes.
  check(curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip, deflate, identity"));
  // The header parser takes HTTP/1.x status lines only.
  check(curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  check(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
  // Only a hint: libcurl refuses a new size while it still holds the buffer
  // of a transfer that failed, and that must not fail the next transfer.
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 256L * 1024);
  check(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs)));
  // The two options work together: with the defaults, a transfer slower than 1 byte per second for
  // 60 seconds is ended.
  check(curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(lowSpeedBytes)));
  check(curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedSeconds)));
}

// Hands the collected lists to libcurl. It runs after applyTo, when the method, body and fields
// are known, and what it allocates is stored in members so that releaseTransfer can free it even
// if a later step throws.
void CHTTPClient::prepare() {
  if (!postData.empty() && !formData.empty()) {
    throw CURLException(lit("It is not allowed to mix PostData and FormData"), lit(CurlExceptionType), 34);
  }
  for (const auto& [name, value] : headers) {
    curl_slist* grown = curl_slist_append(headerList, codePageBytes(name + ": " + value).c_str());
    // A failed append returns null and leaves the old list intact. Keeping the result apart lets
    // releaseTransfer still free headerList.
    if (!grown) throw CURLException(curlErrorText(CURLE_OUT_OF_MEMORY), lit(CurlExceptionType), CURLE_OUT_OF_MEMORY);
    headerList = grown;
  }
  if (headerList) check(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList));
  if (!postData.empty()) {
    // Joined as given: callers hand in values that are already encoded.
    String joined = lit("");
    // The pairs (a, 1) and (b, 2) become "a=1&b=2".
    for (size_t i = 0; i < postData.size(); ++i) {
      if (i > 0) joined += "&";
      joined = joined + postData[i].first + "=" + postData[i].second;
    }
    std::string bytes = utf8Bytes(joined);
    // The size must come before COPYPOSTFIELDS: libcurl then copies that many bytes instead of
    // stopping at the first zero byte.
    check(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size())));
    check(curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, bytes.c_str()));
  }
  if (!formData.empty() || !formFiles.empty()) {
    form = curl_mime_init(handle);
    if (!form) throwFormError(CURLE_OUT_OF_MEMORY);
    for (const auto& [name, value] : formData) {
      curl_mimepart* part = curl_mime_addpart(form);
      if (!part) throwFormError(CURLE_OUT_OF_MEMORY);
      checkForm(curl_mime_name(part, codePageBytes(name).c_str()));
      std::string bytes = codePageBytes(value);
      // Copies the bytes by length, so the local string may go and a zero byte does not cut the
      // value.
      checkForm(curl_mime_data(part, bytes.data(), bytes.size()));
    }
    for (const SFormFile& file : formFiles) {
      // libcurl keeps the address of the source until the transfer ends. Each one is allocated
      // separately, so the address holds while the vector grows.
      keptSources.push_back(std::make_unique<SStreamSource>(SStreamSource{this, file.content}));
      curl_mimepart* part = curl_mime_addpart(form);
      if (!part) throwFormError(CURLE_OUT_OF_MEMORY);
      checkForm(curl_mime_name(part, codePageBytes(file.partName).c_str()));
      checkForm(curl_mime_filename(part, codePageBytes(file.fileName).c_str()));
      checkForm(curl_mime_type(part, codePageBytes(veko::CMimeType(file.contentType).toString()).c_str()));
      // -1: unknown size, sent chunked.
      curl_off_t size = file.content->getSize();
      // No free callback is given, because keptSources owns the source.
      checkForm(curl_mime_data_cb(part, size < 0 ? -1 : size, &CHTTPClient::readCallback, nullptr, nullptr,
                                  keptSources.back().get()));
    }
    check(curl_easy_setopt(handle, CURLOPT_MIMEPOST, form));
  }
  if (bodyStream) {
    P<veko::IInStream> wrapped(new CHTTPInStream(bodyStream.get()), veko::adoptRef);
    keptSources.push_back(std::make_unique<SStreamSource>(SStreamSource{this, wrapped}));
    check(curl_easy_setopt(handle, CURLOPT_READDATA, keptSources.back().get()));
    curl_off_t size = bodyStream->getSize();
    if (size < 0) size = -1;
    // Each method reads its size from a different option, so the size is set under the method that
    // will use it.
    if (method == Put) check(curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, size));
    if (method == Post) check(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, size));
  }
}

// Called on success, on failure and from the destructor, so it accepts a state where nothing was
// prepared. Headers and fields are cleared too and must be added again for the next transfer.
void CHTTPClient::releaseTransfer() {
  if (headerList) curl_slist_free_all(headerList);
  headerList = nullptr;
  if (handle) curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  if (form) {
    // The handle lets go of the form before it is freed, so it does not keep a dangling pointer.
    if (handle) curl_easy_setopt(handle, CURLOPT_MIMEPOST, nullptr);
    curl_mime_free(form);
  }
  form = nullptr;
  // After the form, whose file parts point at these sources.
  keptSources.clear();
  headers.clear();
  postData.clear();
  formData.clear();
  formFiles.clear();
}

// Call this from a catch block, since it takes the exception being handled. The first one wins;
// later ones are mostly results of the abort.
void CHTTPClient::keepError() {
  if (!callbackError) callbackError = std::current_exception();
}

// Returns the status of the last response. A status such as 404 is returned like 200, not raised.
int32_t CHTTPClient::perform(IHTTPRequest* request, IHTTPResponse* response) {
  reset();
  callbackError = nullptr;
  try {
    setDefaults();
    currentRequest = request;
    request->applyTo(this);
    prepare();
    // Set before the transfer starts, because writeCallback sends the body here.
    currentResponse = response;
    CURLcode code = curl_easy_perform(handle);
    // Checked before the code: libcurl would report just an aborted transfer, while the kept
    // exception holds the cause.
    if (callbackError) std::rethrow_exception(std::exchange(callbackError, nullptr));
    if (code != CURLE_OK) {
      // The buffer may hold details of this failure; when it is empty, the general text for the
      // code is used.
      String text = errorBuffer[0] ? fromCodePage(errorBuffer) : curlErrorText(code);
      throw CURLException(text, curlErrorText(code), code);
    }
    // The header is set before finish, so a response can use it while parsing.
    response->setHeader(currentHeader.get());
    try {
      response->finish();
    } catch (const veko::CException& e) {
      // Adds the received text, so that a server's plain error page sent in place of JSON or XML
      // can be seen in the message.
      throw CHTTPException(e.getMessage() + "\n" + response->getBodyText(), e.getType(),
                           currentHeader->getStatusCode());
    }
  } catch (...) {
    releaseTransfer();
    throw;
  }
  // Released before the listeners are called, so an exception from one of them leaves no transfer
  // data behind.
  releaseTransfer();
  P<veko::IURI> effective = getEffectiveURL();
  veko::walkOldestFirst(listeners, [&](IHTTPListener* l) {
    l->onFinished(effective.get());
    return true;
  });
  return currentHeader->getStatusCode();
}

// A redirect chain delivers several headers in one transfer, and each status line starts a new
// one. After a 302, the next "HTTP/" line is the sign that libcurl followed it: the listeners get
// its Location before the old header is replaced. At the end currentHeader is that of the last
// response.
void CHTTPClient::onHeaderLine(const char* data, size_t length) {
  String line = fromCodePage(data, static_cast<int>(length));
  if (line.startsWith(lit("HTTP/"))) {
    if (currentHeader->getStatusCode() == 302) {
      P<veko::IURI> location = veko::CURI::create(currentHeader->getField(lit("Location")));
      veko::walkOldestFirst(listeners, [&](IHTTPListener* l) { return l->onRedirect(location.get()); });
      veko::walkOldestFirst(listeners, [&](IHTTPListener* l) {
        l->onFinished(location.get());
        return true;
      });
    }
    currentHeader = P<CHTTPHeader>(new CHTTPHeader(), veko::adoptRef);
  }
  currentHeader->parse(line);
}

size_t CHTTPClient::headerCallback(char* data, size_t size, size_t count, void* user) {
  auto* client = static_cast<CHTTPClient*>(user);
  try {
    client->onHeaderLine(data, size * count);
    return size * count;
  } catch (...) {
    client->keepError();
    // A count other than the one passed in makes libcurl stop the transfer.
    return 0;
  }
}

size_t CHTTPClient::writeCallback(char* data, size_t size, size_t count, void* user) {
  auto* client = static_cast<CHTTPClient*>(user);
  if (!client) return 0;
  try {
    int32_t n = client->currentResponse->write(data, static_cast<int32_t>(size * count));
    // A negative result becomes 0, since cast to size_t it would be a huge count; libcurl takes
    // the short count as a write error.
    return n < 0 ? 0 : static_cast<size_t>(n);
  } catch (...) {
    client->keepError();
    return CURL_WRITEFUNC_ERROR;
  }
}

// Serves both the request body and the file parts; each passes its own SStreamSource. A missing
// source counts as an empty body.
size_t CHTTPClient::readCallback(char* data, size_t size, size_t count, void* user) {
  auto* source = static_cast<SStreamSource*>(user);
  if (!source || !source->stream) return 0;
  try {
    size_t want = size * count;
    // The streams take a 32-bit length, so a larger request is cut; libcurl asks again for the
    // rest.
    if (want > 0x7fffffff) want = 0x7fffffff;
    int32_t n = source->stream->readSome(data, static_cast<int32_t>(want));
    // libcurl takes 0 as the end, so wait for bytes of a stream still open.
    if (n == 0 && !source->stream->isEOF()) n = source->stream->read(data, static_cast<int32_t>(want));
    return static_cast<size_t>(n);
  } catch (...) {
    source->client->keepError();
    return CURL_READFUNC_ABORT;
  }
}

// For libcurl 0 means go on and other values abort. When a listener answers false no exception is
// kept, so perform raises libcurl's own abort error.
int CHTTPClient::progressCallback(void* user, int64_t dltotal, int64_t dlnow, int64_t ultotal, int64_t ulnow) {
  auto* client = static_cast<CHTTPClient*>(user);
  try {
    return client->onProgress(dltotal, dlnow, ultotal, ulnow) ? 0 : 1;
  } catch (...) {
    client->keepError();
    return 1;
  }
}

// Takes the info as an int so that the header need not include curl.h. A failing check throws,
// which progressCallback catches.
int64_t CHTTPClient::readSpeed(int info) {
  curl_off_t speed = 0;
  check(curl_easy_getinfo(handle, static_cast<CURLINFO>(info), &speed));
  return toInt64OrMinusOne(static_cast<double>(speed));
}

// Kind 0 is download and 1 is upload. Once response bytes have arrived just the download is
// reported; before the first byte either way nothing is, and the transfer goes on.
bool CHTTPClient::onProgress(int64_t dltotal, int64_t dlnow, int64_t ultotal, int64_t ulnow) {
  if (dlnow != 0) return report(0, dltotal, dlnow, readSpeed(CURLINFO_SPEED_DOWNLOAD_T));
  if (ulnow > 0) return report(1, ultotal, ulnow, readSpeed(CURLINFO_SPEED_UPLOAD_T));
  return true;
}

// Asks the event's callbacks first, then the listeners; false from the callbacks ends it before a
// listener is called. The inner block releases the lock before the listeners run.
bool CHTTPClient::report(int32_t kind, int64_t total, int64_t now, int64_t speed) {
  {
    veko::CMutexLock guard(progressEvent.lock);
    if (!progressEvent.callbacks.empty()) {
      bool answer = true;
      for (auto& callback : progressEvent.callbacks) {
        // With callAll set each callback runs and the last answer counts; without it just the
        // first one is asked.
        answer = callback(total, now, speed);
        if (!progressEvent.callAll) break;
      }
      if (!answer) return false;
    }
  }
  return veko::walkOldestFirst(listeners, [&](IHTTPListener* l) { return l->onProgress(kind, total, now, speed); });
}

} // namespace curlpp::http
