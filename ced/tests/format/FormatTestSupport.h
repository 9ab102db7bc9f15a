/*
 * Helpers that turn results into plain strings and numbers which a test can compare in one
 * expectation. TempFolder gives a test its own place on disk, errorOf makes a thrown veko
 * exception into its message, and the attribute functions do the same for XML.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <wx/string.h>
#include <wx/xml/xml.h>

#include "veko/errors/CException.h"

namespace formattest {

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
  // The process id keeps parallel runs apart and the counter keeps folders within one run apart.
  // Leftovers of an earlier process with the same id are removed first.
  TempFolder() {
    path = std::filesystem::temp_directory_path() /
           ("cedfmt-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  wxString wx() const { return wxString::FromUTF8(path.string()); }
  std::filesystem::path file(const std::string& name) const { return path / name; }
  void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
  // A file that cannot be opened reads as empty text.
  std::string read(const std::string& name) const {
    std::ifstream in(path / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int entryCount() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path)) ++n;
    return n;
  }

  std::filesystem::path path;

private:
  static int& counter() {
    static int n = 0;
    return n;
  }
};

// Exceptions of other kinds pass through to the test.
inline std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const veko::CException& e) {
    return e.getMessage().toStdString();
  }
  return "(no error)";
}

// Attribute names of an element in their written order.
inline std::string attributeNames(const wxXmlNode* node) {
  std::string names;
  for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
    if (!names.empty()) names += ",";
    names += a->GetName().ToStdString();
  }
  return names;
}

inline std::string attribute(const wxXmlNode* node, const char* name) {
  // The default tells a missing attribute from an empty one.
  return node->GetAttribute(name, "(absent)").ToStdString();
}

} // namespace formattest
