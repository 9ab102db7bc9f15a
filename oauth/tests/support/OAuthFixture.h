#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/FakeService.h"
#include "support/FakeSignIn.h"
#include "veko/stores/IValueStoreManager.h"
#include "veko/uri/CURI.h"

namespace oauth::test {

// A private configuration folder (registry and token key), a scripted
// HTTPS service and a scripted sign-in frame.
class COAuthFixture : public ::testing::Test {
protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

  static veko::String s(const std::string& text) { return veko::String::fromUTF8(text); }
  veko::P<veko::IURI> uri(const std::string& path) { return veko::CURI::create(s(service.url(path))); }

  // The cache store of a client, as the registry holds it.
  veko::P<veko::IValueStore> cacheStore(const char* tag, const std::string& key) {
    veko::CURI address(s(std::string("registry:HKEY_CURRENT_USER/Software/Brindlex/common/") + tag + "/" + key));
    return veko::openValueStore(address, veko::ValueStoreRead | veko::ValueStoreWrite);
  }

  portal::test::CTempFolder config;
  portal::test::CFakeService service;
  portal::test::CFakeSignInScope signIn;
};

} // namespace oauth::test
