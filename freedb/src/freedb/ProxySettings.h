#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace freedb {

// The HTTP proxy of a CDDB exchange, in the form the desktop's proxy
// configuration gives it: a server list "scheme=host:port;host:port;..."
// and a bypass list "<local>;*.example;...". An empty host means no proxy.
struct SProxySettings {
  std::string host;
  int32_t port = 0;
  std::vector<std::string> bypass;
};

// Picks the HTTP entry of a server list and splits the bypass list. Pure:
// touches neither the environment nor any setting.
SProxySettings parseProxySettings(const std::string& serverList, const std::string& bypassList);

// "*" any run, "?" any one character; other characters compared after
// Unicode lower-casing. Both texts are UTF-8.
bool matchWildcard(const std::string& pattern, const std::string& text);

// "<local>" bypasses hosts without a dot; other entries are wildcard patterns.
bool isBypassed(const std::vector<std::string>& bypass, const std::string& host);

// The proxy of this desktop: the settings BRINDLEX_CDDB_PROXY and
// BRINDLEX_CDDB_PROXY_BYPASS (same syntax as above), else the usual
// http_proxy / no_proxy variables.
SProxySettings readProxySettings();

} // namespace freedb
