/*
 * Gives the shell tests a home, desktop and trash of their own and the helpers to fill and read
 * them. SetUp() creates the folders and redirects the environment through setVariable(), which
 * records the old values; TearDown() puts them back and deletes the tree. Because the environment
 * belongs to the whole process, tests using this fixture must not run in parallel threads.
 */
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "veko/files/IFileObjectCursor.h"
#include "veko/text/String.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace veko::test {

// What a cursor shows of one entry.
struct SEntry {
  std::string name;
  std::string uri;
  int kind;
  int attributes;
  // Lets whole vectors of entries be compared with EXPECT_EQ.
  bool operator==(const SEntry&) const = default;
};

// GoogleTest finds this by argument type and prints entries readably when a comparison fails.
inline void PrintTo(const SEntry& e, std::ostream* os) {
  *os << "{" << e.name << ", " << e.uri << ", kind " << e.kind << ", attributes " << e.attributes << "}";
}

// A private home per test: HOME, the XDG base folders and the desktop
// folder all lie in a fresh temporary folder, so the namespace's desktop,
// home and trash are the test's own.
class ShellFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-shell-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so root can be taken from pattern only after
    // this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    home = root / "home";
    desktop = home / "Desktop";
    dataHome = root / "data";
    trash = dataHome / "Trash";
    // Creates home on the way. The data folder and the trash are left out; a test that needs them
    // makes them.
    std::filesystem::create_directories(desktop);
    std::filesystem::create_directories(root / "config");
    setVariable("HOME", home.string());
    setVariable("XDG_DATA_HOME", dataHome.string());
    setVariable("XDG_CONFIG_HOME", (root / "config").string());
    setVariable("XDG_DESKTOP_DIR", desktop.string());
  }

  void TearDown() override {
    // Entries are restored oldest first, which relies on each name being set once per test, as in
    // SetUp().
    for (auto& [name, value] : saved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    // The overloads with an error code do not throw, so a failed clean-up does not fail the test.
    // Owner rights are given back to root first, because deleting its contents needs them.
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
  }

  void setVariable(const char* name, const std::string& value) {
    const char* old = ::getenv(name);
    // The old value is copied before setenv(), which may invalidate the pointer from getenv().
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }

  // Missing parent folders are created, and an existing file is replaced.
  static void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  static String text(const std::filesystem::path& path) { return String::fromUTF8(path.string()); }
  // The "file" URI text of a path ("/" appended for a folder).
  static std::string fileURIText(const std::filesystem::path& path, bool folder) {
    std::string native = path.string();
    if (folder && native.back() != '/') native += '/';
    return getPathes()->nativePathToURI(String::fromUTF8(native))->toString().toStdString();
  }
  static P<IURI> uri(const std::string& textOfURI) { return CURI::create(String::fromUTF8(textOfURI)); }

  // Uses the cursor up and keeps its order. An entry without a URI is recorded with an empty text.
  static std::vector<SEntry> entriesOf(IFileObjectCursor& cursor) {
    std::vector<SEntry> entries;
    while (cursor.next()) {
      P<IURI> entryURI = cursor.getURI();
      entries.push_back({cursor.getName().toStdString(), entryURI ? entryURI->toString().toStdString() : std::string(),
                         cursor.getKind(), cursor.getAttributes()});
    }
    return entries;
  }

  std::filesystem::path root, home, desktop, dataHome, trash;

private:
  // The old values by name; no value means the variable was unset and must be removed again, which
  // differs from an empty one.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace veko::test
