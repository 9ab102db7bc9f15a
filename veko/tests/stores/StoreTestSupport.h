/*
 * Gives the store tests a scratch folder holding one named file, with short helpers for strings
 * and name lists. A derived fixture passes the file name to the constructor; SetUp then makes the
 * folder and builds uri, so uri and path() point into it only once SetUp has run.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

#include "veko/containers/IEnum.h"
#include "veko/text/String.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace veko::test {

inline String s(const char* text) { return String::fromUTF8(text); }

// A fresh folder per test with one store file named `fileName` in it.
class StoreFileTest : public ::testing::Test {
protected:
  explicit StoreFileTest(const char* storeFileName) : fileName(storeFileName) {}

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-store-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    uri = getPathes()->nativePathToURI(String::fromUTF8(path().string()));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path path(const char* name = nullptr) const { return folder / (name ? name : fileName); }
  void writeFile(const std::string& content, const char* name = nullptr) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string fileContent(const char* name = nullptr) const {
    // An absent file gives an empty string, just as an empty one does.
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  const char* fileName;
  std::filesystem::path folder;
  P<IURI> uri;
};

// Reads the enumeration to its end, so it is used up afterwards.
inline std::vector<std::string> namesOf(const P<IEnum>& names) {
  std::vector<std::string> out;
  while (names->hasMore()) out.push_back(nextAsString(names).toStdString());
  return out;
}

} // namespace veko::test
