/*
 * Passes each body block to the listeners along with the byte count and speed that libcurl reports
 * for the handle and the total taken from the response's Content-Length field. If a listener
 * answers false, onData answers false too, whatever the other listeners say.
 */
#include "curl/CHttpDownload.h"

#include <curl/curl.h>
#include <string>

#include "curl/CCurlError.h"

namespace curl {

namespace {

constexpr const char* DownloadSource = "curl/src/curl/CHttpDownload";

} // namespace

CHttpDownload::CHttpDownload(veko::IURI& uri, IDownloadListener* listener, bool owned) {
  setURL(uri);
  if (listener) listeners.add(listener, owned);
}

void CHttpDownload::addListener(IDownloadListener* listener, bool owned) { listeners.add(listener, owned); }

int64_t CHttpDownload::parseContentLength(const veko::String& text) {
  std::string digits = text.toStdString();
  // With at most 18 digits the largest value, 999999999999999999, still fits int64_t, so stoll
  // cannot throw for range.
  if (digits.empty() || digits.size() > 18) return -1;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
  }
  return std::stoll(digits);
}

bool CHttpDownload::onData(const uint8_t* data, int32_t length) {
  // Looked up once, on the first block. A missing or malformed field leaves -1 for the rest of the
  // transfer.
  if (!totalKnown) {
    veko::String field = getResponseHeader(veko::String::fromLiteral("Content-Length"));
    total = field.isEmpty() ? -1 : parseContentLength(field);
    totalKnown = true;
  }
  curl_off_t downloaded = 0;
  curl_off_t speed = 0;
  checkCode(48, DownloadSource, curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &downloaded));
  checkCode(23, DownloadSource, curl_easy_getinfo(handle, CURLINFO_SPEED_DOWNLOAD_T, &speed));
  bool answer = true;
  veko::walkOldestFirst(listeners, [&](IDownloadListener* l) {
    if (!l->onDownloadData(data, length, static_cast<int64_t>(downloaded), total, static_cast<double>(speed))) answer = false;
    return true;
  });
  return answer;
}

} // namespace curl
