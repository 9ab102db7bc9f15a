/*
 * Provides the fixture the system file tests build on, with helpers for paths, URIs and
 * environment variables. Each test gets a fresh folder, and $TMPDIR points to it for as long as
 * the fixture lives, so temporary files land there too. On the way out the folder is deleted first
 * and the variable restored after that.
 */
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "veko/base/Cast.h"
#include "veko/system/ISystem.h"
#include "veko/text/String.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/IWin32System.h"
#include "support/FileTestSupport.h"

namespace veko::test {

inline std::string show(const P<IURI>& uri) { return uri ? show(uri->toString()) : std::string("<null>"); }

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
  // A null `value` removes the variable for the lifetime of the object.
  ScopedEnv(const char* name, const std::string* value) : name(name) {
    const char* old = std::getenv(name);
    hadValue = old != nullptr;
    // Copied at once, because the text getenv returns may be lost when the variable is changed.
    if (old) saved = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, &value) {}
  ~ScopedEnv() {
    if (hadValue) {
      ::setenv(name, saved.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name;
  std::string saved;
  bool hadValue = false;
};

// A private folder per test, which is also the test's $TMPDIR, and the
// root object.
class SystemFilesTest : public ::testing::Test {
protected:
  // The order of the members matters: makeRoot reads the old $TMPDIR before `tmpdir` replaces it
  // with the new root.
  SystemFilesTest() : root(makeRoot()), tmpdir("TMPDIR", root) {}
  ~SystemFilesTest() override {
    std::error_code ignored;
    // Gives the owner full rights again in case a test took them away; errors are ignored, as a
    // destructor should not throw.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
  }

  static std::string makeRoot() {
    const char* base = std::getenv("TMPDIR");
    // A $TMPDIR that is unset or not absolute is passed over in favour of /tmp.
    std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/veko-system-files-XXXXXX";
    // mkdtemp writes the chosen name over the X's in `pattern`, which is then the path to return.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  // A folder below the test's folder, made on the way.
  std::string folder(const std::string& name) {
    std::string path = root + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  }

  P<IURI> folderURI(const std::string& path) { return fileURI(path + "/"); }

  ISystem& system() { return *getSystem(); }
  win32::IWin32System& win32System() { return *castTo<win32::IWin32System>(getSystem().get()); }

  std::string root;
  ScopedEnv tmpdir;
};

} // namespace veko::test
