#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "veko/base/CObject.h"
#include "veko/stores/IValueStore.h"

namespace oauth {

// Milliseconds of the time manager; tests give a clock of their own.
using Clock = std::function<int64_t()>;
int64_t nowMillis(const Clock& clock);

// The sign-in tokens of one client in the user's registry, under
// "HKEY_CURRENT_USER/Software/Brindlex/common/<tag>/<key>". Secrets are never
// stored in the clear: each is sealed with AES-256-GCM under the user's
// token key (bound to the cache key and the value's name) and then Base64.
class CTokenCache : public veko::CObject {
public:
  CTokenCache(const std::string& clientTag, const std::string& cacheKey);

  int64_t getInt64(const char* name, int64_t defaultValue);
  void setInt64(const char* name, int64_t value);
  // The secret, or nothing when it is missing, empty or does not open
  // (a value of another key, changed, or stored in the clear).
  std::optional<std::string> getSecret(const char* name);
  // An empty secret is stored as the empty text.
  void setSecret(const char* name, const std::string& secret);
  void save();

private:
  std::string cacheKey;
  veko::P<veko::IValueStore> store;
};

// The 32-byte token key: a file of the user's own, mode 0600, made on first
// use in the configuration folder ($XDG_CONFIG_HOME or ~/.config, then
// "brindlex/oauth-token.key"). A key file that is not the user's, not a
// plain file, readable by others or of the wrong size is refused.
std::string loadTokenKey();
std::string tokenKeyPath();

// The sealed form and back, exposed for the tests.
std::string sealSecret(const std::string& key, const std::string& context, const std::string& secret);
std::optional<std::string> openSecret(const std::string& key, const std::string& context, const std::string& sealed);

} // namespace oauth
