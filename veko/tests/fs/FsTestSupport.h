/*
 * Gives each file system test a folder of its own and helpers to work in it. SetUp() creates the
 * folder and keeps its path, at() and uriAt() name things inside it, and TearDown() deletes the
 * tree. A derived fixture has to run the base SetUp() before it calls at(), because the path is
 * empty until then.
 */
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/text/String.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "support/FileTestSupport.h"

namespace veko::test {


// The names a folder holds, sorted.
inline std::vector<std::string> listFolder(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The message of the exception thrown by `call`, or "<none>".
template <class Exception, class Call>
std::string messageOf(Call&& call) {
  // Only the named exception type is caught; another type passes through to the test framework.
  try {
    call();
  } catch (const Exception& error) {
    return show(error.getMessage());
  }
  return "<none>";
}

// A private folder per test, removed with everything in it afterwards.
class TempFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR means /tmp. mkdtemp() replaces the six X in place, so the string
    // must be writable and holds the real path afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/veko-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Read-only folders inside would stop the removal.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      // permissions() follows symbolic links, so without this test a link could change a file
      // outside the folder.
      if (!it->is_symlink()) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                          std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder, ignored);
  }
  std::string at(const std::string& name) const { return folder + "/" + name; }
  P<IURI> uriAt(const std::string& name) const { return fileURI(at(name)); }

  std::string folder;
};

} // namespace veko::test
