#include "oauth/CTokenCache.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "oauth/COAuthException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/stores/IValueStoreManager.h"
#include "veko/time/ITimeManager.h"
#include "veko/uri/CURI.h"
#include "veko/values/Base64.h"

namespace oauth {

namespace {

constexpr size_t KeyBytes = 32;
constexpr size_t NonceBytes = 12;
constexpr size_t TagBytes = 16;

[[noreturn]] void failTokenCache(const std::string& message) {
  throw COAuthException(veko::String::fromUTF8(message), veko::String::fromLiteral(OAuthExceptionType));
}

std::string configFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/brindlex";
  const char* home = std::getenv("HOME");
  if (!home || !*home) failTokenCache("No home folder for the token key");
  return std::string(home) + "/.config/brindlex";
}

void makeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) failTokenCache("Cannot create the folder " + part);
    if (slash == std::string::npos) break;
  }
}

bool readKey(int fd, std::string& key) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0 || info.st_size != static_cast<off_t>(KeyBytes)) {
    return false;
  }
  key.resize(KeyBytes);
  return ::read(fd, key.data(), KeyBytes) == static_cast<ssize_t>(KeyBytes);
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

} // namespace

int64_t nowMillis(const Clock& clock) { return clock ? clock() : veko::getTimeManager()->getCurrentTimeMillis(); }

std::string tokenKeyPath() { return configFolder() + "/oauth-token.key"; }

std::string loadTokenKey() {
  std::string path = tokenKeyPath();
  std::string key;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      bool ok = readKey(fd, key);
      ::close(fd);
      if (!ok) failTokenCache("The token key file " + path + " is not a private key file of this user");
      return key;
    }
    if (errno != ENOENT) failTokenCache("Cannot open the token key file " + path);
    makeFolders(path.substr(0, path.rfind('/')));
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // made meanwhile by another process
      failTokenCache("Cannot create the token key file " + path);
    }
    key.resize(KeyBytes);
    bool ok = RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), KeyBytes) == 1 &&
              ::write(fd, key.data(), KeyBytes) == static_cast<ssize_t>(KeyBytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
      ::unlink(path.c_str());
      failTokenCache("Cannot write the token key file " + path);
    }
    return key;
  }
  failTokenCache("Cannot open the token key file " + path);
}

std::string sealSecret(const std::string& key, const std::string& context, const std::string& secret) {
  std::string out(NonceBytes + secret.size() + TagBytes, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  CipherContext ctx = newContext();
  int length = 0;
  bool ok = ctx && RAND_bytes(nonce, NonceBytes) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(context), static_cast<int>(context.size())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nonce + NonceBytes, &length, bytes(secret),
                              static_cast<int>(secret.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx.get(), nonce + NonceBytes + length, &length) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagBytes, nonce + NonceBytes + secret.size()) == 1;
  if (!ok) failTokenCache("Cannot encrypt a token");
  return veko::encodeBase64(out.data(), static_cast<int32_t>(out.size())).toStdString();
}

std::optional<std::string> openSecret(const std::string& key, const std::string& context, const std::string& sealed) {
  std::string raw;
  try {
    veko::P<veko::IMemoryBlock> block = veko::decodeBase64(sealed.data(), static_cast<int32_t>(sealed.size()));
    if (block) raw.assign(reinterpret_cast<const char*>(block->getData()), static_cast<size_t>(block->getSize()));
  } catch (const veko::CException&) {
    return std::nullopt;
  }
  if (raw.size() < NonceBytes + TagBytes) return std::nullopt;
  size_t length = raw.size() - NonceBytes - TagBytes;
  std::string secret(length, '\0');
  std::string tag = raw.substr(NonceBytes + length);
  CipherContext ctx = newContext();
  int used = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(raw)) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &used, bytes(context), static_cast<int>(context.size())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(secret.data()), &used,
                              bytes(raw) + NonceBytes, static_cast<int>(length)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagBytes, tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(secret.data()) + used, &used) == 1;
  if (!ok) return std::nullopt;
  return secret;
}

CTokenCache::CTokenCache(const std::string& clientTag, const std::string& key) : cacheKey(key) {
  veko::CURI address(veko::String::fromUTF8("registry:HKEY_CURRENT_USER/Software/Brindlex/common/" + clientTag + "/" +
                                            cacheKey));
  store = veko::openValueStore(address, veko::ValueStoreRead | veko::ValueStoreWrite);
}

int64_t CTokenCache::getInt64(const char* name, int64_t defaultValue) {
  return store->getInt64(veko::String::fromLiteral(name), defaultValue);
}

void CTokenCache::setInt64(const char* name, int64_t value) { store->setInt64(veko::String::fromLiteral(name), value); }

std::optional<std::string> CTokenCache::getSecret(const char* name) {
  std::string sealed = store->getString(veko::String::fromLiteral(name), veko::String::fromLiteral("")).toStdString();
  if (sealed.empty()) return std::nullopt;
  std::optional<std::string> secret = openSecret(loadTokenKey(), cacheKey + "\n" + name, sealed);
  if (!secret || secret->empty()) return std::nullopt;
  return secret;
}

void CTokenCache::setSecret(const char* name, const std::string& secret) {
  std::string sealed = secret.empty() ? std::string() : sealSecret(loadTokenKey(), cacheKey + "\n" + name, secret);
  store->setString(veko::String::fromLiteral(name), veko::String::fromUTF8(sealed));
}

void CTokenCache::save() { store->save(); }

} // namespace oauth
