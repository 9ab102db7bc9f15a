/*
 * Gives a test its own uniquely named directory, which it can fill with files and hand over as a
 * URI.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "veko/uri/CURI.h"

namespace skintest {

// A temporary skin folder, removed with its files at the end of the scope.
class CSkinFolder {
public:
  CSkinFolder() {
    // mkdtemp replaces the X characters in place, so the pattern needs a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "skin-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~CSkinFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  void write(const std::string& relative, const std::string& content) const {
    std::filesystem::path file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  // The trailing slash marks a folder, so relative references resolve inside it.
  veko::P<veko::IURI> uri() const { return veko::CURI::create(veko::String::fromUTF8(path.string() + "/")); }
  std::filesystem::path path;
};

} // namespace skintest
