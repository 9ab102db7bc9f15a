/*
 * Converts between String and the byte strings that libcurl calls take and return.
 */
#include "curlpp/CurlText.h"

#include <cstring>

namespace curlpp {

std::string codePageBytes(const veko::String& text) {
  veko::String cp = text.toCodePage();
  return std::string(reinterpret_cast<const char*>(cp->getData()), static_cast<size_t>(cp->getByteLength()));
}

std::string utf8Bytes(const veko::String& text) { return text.toStdString(); }

veko::String fromCodePage(const char* bytes, int length) {
  if (!bytes) return veko::String::fromLiteral("");
  // A negative length means zero-terminated input: "abc" with -1 is measured as 3. Null input
  // never gets this far.
  if (length < 0) length = static_cast<int>(std::strlen(bytes));
  return veko::String::fromCodePage(bytes, length);
}

std::string uriBytes(veko::IURI& uri) { return codePageBytes(uri.toASCIIString()); }

} // namespace curlpp
