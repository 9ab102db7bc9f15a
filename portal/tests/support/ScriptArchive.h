#pragma once

// Signed scripts archives for tests of the scripts download: the package
// written by Python's zipfile, signed with an Ed25519 key whose public half
// the download is told to trust.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace portal::test {

// The archive's bytes: the brindlex.portal package whose api.py holds the text.
inline std::string makeScriptsArchive(const std::string& folder, const std::string& name, const std::string& api) {
  const std::string file = folder + "/" + name;
  std::ofstream(folder + "/api.py") << api;
  const std::string command = std::string(PORTAL_TEST_PYTHON) +
                              " -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                              "z.writestr('brindlex/__init__.py', ''); z.writestr('brindlex/portal/__init__.py', ''); "
                              "z.write(sys.argv[2], 'brindlex/portal/api.py'); z.close()\" " +
                              file + " " + folder + "/api.py";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh signing key; its public half is written to the file and named in
// BRINDLEX_PORTAL_SCRIPTS_KEY.
class CScriptsKey {
public:
  explicit CScriptsKey(const std::string& publicKeyFile) : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    FILE* out = std::fopen(publicKeyFile.c_str(), "w");
    PEM_write_PUBKEY(out, key);
    std::fclose(out);
    ::setenv("BRINDLEX_PORTAL_SCRIPTS_KEY", publicKeyFile.c_str(), 1);
  }
  ~CScriptsKey() { EVP_PKEY_free(key); }
  CScriptsKey(const CScriptsKey&) = delete;
  CScriptsKey& operator=(const CScriptsKey&) = delete;

  std::string sign(const std::string& data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 0;
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::string out(length, '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    EVP_MD_CTX_free(ctx);
    out.resize(length);
    return out;
  }

private:
  EVP_PKEY* key;
};

} // namespace portal::test
