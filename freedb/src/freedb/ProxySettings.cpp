#include "freedb/ProxySettings.h"

#include <cstdlib>

#include "veko/text/String.h"
#include "veko/text/UnicodeTable.h"

namespace freedb {

namespace {

std::vector<std::string> splitEntries(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    // A run of separators counts as one.
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void splitHostPort(const std::string& entry, std::string& host, int32_t& port) {
  size_t colon = entry.find(':');
  port = 0;
  if (colon == std::string::npos) {
    host = entry;
    return;
  }
  host = entry.substr(0, colon);
  int64_t value = 0;
  for (size_t i = colon + 1; i < entry.size() && entry[i] >= '0' && entry[i] <= '9'; ++i) {
    value = value * 10 + (entry[i] - '0');
    if (value > 65535) return; // not a port: stays 0 and becomes 80
  }
  port = static_cast<int32_t>(value);
}

bool equalsIgnoreCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

std::vector<uint32_t> lowerCodePoints(const std::string& utf8) {
  veko::String text = veko::String::fromUTF8(utf8);
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(text.getLength()));
  // Read in one pass: charAt(i) walks the UTF-8 text from its start each time.
  veko::CharPosition at = text->getPosition(0);
  for (int32_t i = 0; i < text.getLength(); ++i) {
    uint32_t c = text->nextChar(at);
    // Bytes that do not decode are read as charAt reads them.
    if (at.index != i + 1) {
      c = text.charAt(i);
      at = text->getPosition(i + 1);
    }
    out.push_back(veko::CUnicodeTable::toLower(c));
  }
  return out;
}

// Iterative match with one back-track point per "*": linear in practice and
// never recursive, whatever the pattern.
bool matchCodePoints(const std::vector<uint32_t>& p, const std::vector<uint32_t>& t) {
  size_t pi = 0, ti = 0, starP = std::string::npos, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starT = ti;
    } else if (starP != std::string::npos) {
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// "http://user:secret@host:3128/" -> "host:3128".
std::string proxyFromURL(std::string url) {
  size_t scheme = url.find("://");
  if (scheme != std::string::npos) url = url.substr(scheme + 3);
  size_t slash = url.find('/');
  if (slash != std::string::npos) url.resize(slash);
  size_t at = url.rfind('@');
  if (at != std::string::npos) url = url.substr(at + 1);
  return url;
}

} // namespace

SProxySettings parseProxySettings(const std::string& serverList, const std::string& bypassList) {
  SProxySettings out;
  for (const std::string& entry : splitEntries(serverList, ';')) {
    std::string scheme, hostPort = entry;
    size_t equals = entry.find('=');
    if (equals != std::string::npos) {
      scheme = entry.substr(0, equals);
      hostPort = entry.substr(equals + 1);
    }
    if (!scheme.empty() && !equalsIgnoreCase(scheme, "http")) continue;
    splitHostPort(hostPort, out.host, out.port);
    if (!scheme.empty()) break;
  }
  if (out.port == 0) out.port = 80;
  out.bypass = splitEntries(bypassList, ';');
  return out;
}

bool matchWildcard(const std::string& pattern, const std::string& text) {
  return matchCodePoints(lowerCodePoints(pattern), lowerCodePoints(text));
}

bool isBypassed(const std::vector<std::string>& bypass, const std::string& host) {
  for (const std::string& entry : bypass) {
    if (entry == "<local>" && host.find('.') == std::string::npos) return true;
    if (matchWildcard(entry, host)) return true;
  }
  return false;
}

SProxySettings readProxySettings() {
  std::string servers = environment("BRINDLEX_CDDB_PROXY");
  std::string bypass = environment("BRINDLEX_CDDB_PROXY_BYPASS");
  if (servers.empty()) {
    std::string url = environment("http_proxy");
    if (url.empty()) url = environment("HTTP_PROXY");
    if (!url.empty()) servers = proxyFromURL(url);
    std::string noProxy = environment("no_proxy");
    if (noProxy.empty()) noProxy = environment("NO_PROXY");
    // no_proxy lists suffixes separated by commas: ".example" and "example"
    // both cover the host itself and every host below it.
    std::string list;
    for (std::string entry : splitEntries(noProxy, ',')) {
      while (!entry.empty() && entry.front() == ' ') entry.erase(0, 1);
      while (!entry.empty() && entry.back() == ' ') entry.pop_back();
      if (entry.empty()) continue;
      if (entry == "*") {
        list += "*;";
        continue;
      }
      if (entry.front() == '.') entry.erase(0, 1);
      list += entry + ";*." + entry + ";";
    }
    if (bypass.empty()) bypass = list;
  }
  if (servers.empty()) return SProxySettings{};
  return parseProxySettings(servers, bypass);
}

} // namespace freedb
